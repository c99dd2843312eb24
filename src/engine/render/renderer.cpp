#include "engine/render/renderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <unordered_set>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"
#include "engine/render/gl.h"
#include "engine/render/render_texture.h"

namespace engine {
namespace {

constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAdd;
uniform vec4 uView;        // ndc = pos * uView.xy + uView.zw
uniform mat3 uWorldToClip;
out vec2 vUv;
out vec4 vColor;
out vec4 vAdd;
out vec2 vClip;
void main() {
    gl_Position = vec4(aPos * uView.xy + uView.zw, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vAdd = aAdd;
    vClip = (uWorldToClip * vec3(aPos, 1.0)).xy;
}
)";

// The plain program: what nearly every draw of a frame needs, the picture under the vertex
// colour in one of the four modes, without clipping or a colour matrix. Its shaders carry no
// clip position and sample one texture, so that the driver makes smaller programs for it and
// runs less per pixel; what clips or goes through a colour matrix draws with the full program
// below, made at its first use.
constexpr const char* kPlainVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aAdd;
uniform vec4 uView;        // ndc = pos * uView.xy + uView.zw
out vec2 vUv;
out vec4 vColor;
out vec4 vAdd;
void main() {
    gl_Position = vec4(aPos * uView.xy + uView.zw, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vAdd = aAdd;
}
)";

// Modes as in the full program's.
constexpr const char* kPlainFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vAdd;
uniform sampler2D uTex;
uniform int uMode;
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c;
    if (uMode == 1) c = vec4(t.rgb * vColor.rgb * 2.0, t.a * vColor.a);
    else if (uMode == 2) c = vec4(vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114))), t.a) * vColor;
    else if (uMode == 3) c = vec4(vColor.rgb, t.a * vColor.a);
    else c = t * vColor;
    c.rgb += vAdd.rgb;
    fragColor = clamp(c, 0.0, 1.0);
}
)";

// Modes: 0 normal, 1 doubled tint, 2 grey, 3 silhouette. Clip flags: 1 rectangle, 2 mask, 4 reversed mask.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vAdd;
in vec2 vClip;
uniform sampler2D uTex;
uniform sampler2D uMask;
uniform int uMode;
uniform int uClip;
uniform vec4 uClipRect;   // min x, min y, max x, max y
uniform vec2 uSoft;
uniform int uUseMatrix;
uniform vec4 uMatrix[5];  // columns of a 4x5 colour matrix: r, g, b, a multipliers, then the offset
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    vec4 c;
    if (uMode == 1) c = vec4(t.rgb * vColor.rgb * 2.0, t.a * vColor.a);
    else if (uMode == 2) c = vec4(vec3(dot(t.rgb, vec3(0.299, 0.587, 0.114))), t.a) * vColor;
    else if (uMode == 3) c = vec4(vColor.rgb, t.a * vColor.a);
    else c = t * vColor;
    c.rgb += vAdd.rgb;
    if (uUseMatrix != 0) {
        c = clamp(c, 0.0, 1.0);
        c = uMatrix[0] * c.r + uMatrix[1] * c.g + uMatrix[2] * c.b + uMatrix[3] * c.a + uMatrix[4];
    }
    if (uClip != 0) {
        vec2 lo = vClip - uClipRect.xy;
        vec2 hi = uClipRect.zw - vClip;
        if ((uClip & 1) != 0) {
            vec2 d = min(lo, hi);
            if (d.x < 0.0 || d.y < 0.0) discard;
            if (uSoft.x > 0.0) c.a *= clamp(d.x / uSoft.x, 0.0, 1.0);
            if (uSoft.y > 0.0) c.a *= clamp(d.y / uSoft.y, 0.0, 1.0);
        }
        if ((uClip & 2) != 0) {
            vec2 size = uClipRect.zw - uClipRect.xy;
            vec2 m = lo / size;
            float a = 0.0;
            if (m.x >= 0.0 && m.y >= 0.0 && m.x <= 1.0 && m.y <= 1.0) a = texture(uMask, vec2(m.x, 1.0 - m.y)).a;
            c.a *= (uClip & 4) != 0 ? 1.0 - a : a;
        }
    }
    fragColor = clamp(c, 0.0, 1.0);
}
)";

constexpr const char* kMatrixVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
out vec2 vUv;
void main() { gl_Position = vec4(aPos, 0.0, 1.0); vUv = aUv; }
)";

constexpr const char* kMatrixFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uRows[5];   // columns of the 4x5 matrix: r, g, b, a multipliers, then the offset
out vec4 fragColor;
void main() {
    vec4 t = texture(uTex, vUv);
    fragColor = clamp(uRows[0] * t.r + uRows[1] * t.g + uRows[2] * t.b + uRows[3] * t.a + uRows[4], 0.0, 1.0);
}
)";

GLuint Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error("shader: {}", log);
    }
    return shader;
}

GLuint Link(const char* vs, const char* fs) {
    GLuint program = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // A linked program needs its shaders no more: detached, they are deleted now, and the
    // driver lets go of what it kept of their compiling.
    glDetachShader(program, v);
    glDetachShader(program, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("shader program: {}", log);
    }
    // Programs are few and made once each: the compiler's own state (its built-in functions)
    // is let go until the next, which makes it again.
    glReleaseShaderCompiler();
    return program;
}

// A linked program and the places of its uniforms (-1 where it has none).
struct Program {
    GLuint id = 0;
    GLint uView = -1, uWorldToClip = -1, uTex = -1, uMask = -1, uMode = -1, uClip = -1, uClipRect = -1, uSoft = -1;
    GLint uUseMatrix = -1, uMatrix = -1, uRows = -1;
};

Program MakeProgram(const char* vs, const char* fs) {
    Program p;
    p.id = Link(vs, fs);
    p.uView = glGetUniformLocation(p.id, "uView");
    p.uWorldToClip = glGetUniformLocation(p.id, "uWorldToClip");
    p.uTex = glGetUniformLocation(p.id, "uTex");
    p.uMask = glGetUniformLocation(p.id, "uMask");
    p.uMode = glGetUniformLocation(p.id, "uMode");
    p.uClip = glGetUniformLocation(p.id, "uClip");
    p.uClipRect = glGetUniformLocation(p.id, "uClipRect");
    p.uSoft = glGetUniformLocation(p.id, "uSoft");
    p.uUseMatrix = glGetUniformLocation(p.id, "uUseMatrix");
    p.uMatrix = glGetUniformLocation(p.id, "uMatrix");
    p.uRows = glGetUniformLocation(p.id, "uRows");
    return p;
}

struct State {
    bool ready = false;
    std::atomic<bool> lent{false};  // the context is current on another thread
    int generation = 0;
    int64_t sceneGeneration = 0;  // the scene change the textures were last sorted at
    bool frameDrawing = true;
    bool collectAgain = false;  // a texture changed under what the camera being collected gathered
    int stage = 0;
    int leaveStage = 0;  // lets the scenes before go, before the next scene starts
    Vec2 screen{1136, 640};
    Program plain, full, matrix;  // the full and the matrix programs are made at their first use
    GLuint vao = 0, vbo = 0, ibo = 0, matrixVao = 0, matrixVbo = 0;
    DrawList list;
    std::vector<uint32_t> sortedIndices;
    RenderStats stats;
    RenderStats building;  // the frame being drawn
    std::map<const Camera*, RenderTexturePtr> matrixTargets;
    std::vector<std::function<void(const Image&)>> captures;
};

State& S() {
    static State state;
    return state;
}

const Program& FullProgram() {
    auto& s = S();
    if (!s.full.id) s.full = MakeProgram(kVertexShader, kFragmentShader);
    return s.full;
}

const Program& MatrixProgram() {
    auto& s = S();
    if (!s.matrix.id) s.matrix = MakeProgram(kMatrixVertex, kMatrixFragment);
    return s.matrix;
}

void SetBlend(BlendMode blend) {
    if (blend == BlendMode::Additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void ApplyClip(const DrawList& list, int index) {
    const Program& s = FullProgram();
    if (index < 0 || index >= static_cast<int>(list.Clips().size())) {
        glUniform1i(s.uClip, 0);
        return;
    }
    const ClipState& clip = list.Clips()[index];
    int flags = (clip.clipRect ? 1 : 0) | (clip.mask ? 2 : 0) | (clip.mask && clip.reversedMask ? 4 : 0);
    glUniform1i(s.uClip, flags);
    const Affine2D& m = clip.worldToClip;
    const float mat[9] = {m.x.x, m.x.y, 0, m.y.x, m.y.y, 0, m.origin.x, m.origin.y, 1};
    glUniformMatrix3fv(s.uWorldToClip, 1, GL_FALSE, mat);
    glUniform4f(s.uClipRect, clip.rect.x, clip.rect.y, clip.rect.x + clip.rect.width, clip.rect.y + clip.rect.height);
    glUniform2f(s.uSoft, clip.softness.x, clip.softness.y);
    if (clip.mask) {
        glActiveTexture(GL_TEXTURE1);
        clip.mask->Bind();
        glActiveTexture(GL_TEXTURE0);
    }
}

// Columns of a 4x5 matrix, as the shaders take them.
void MatrixColumns(const ColorMatrix& matrix, float (&columns)[20]) {
    for (int col = 0; col < 5; ++col)
        for (int row = 0; row < 4; ++row) columns[col * 4 + row] = matrix.m[row * 5 + col];
}

void ApplyColorMatrix(const DrawList& list, int index) {
    const Program& s = FullProgram();
    if (index < 0 || index >= static_cast<int>(list.ColorMatrices().size())) {
        glUniform1i(s.uUseMatrix, 0);
        return;
    }
    float columns[20];
    MatrixColumns(list.ColorMatrices()[index], columns);
    glUniform1i(s.uUseMatrix, 1);
    glUniform4fv(s.uMatrix, 5, columns);
}

// Collects, sorts and draws one camera's items into whatever framebuffer is bound, over
// the given pixel viewport. `flipY` puts world top at row 0 (render textures).
// The items a camera sees, sorted into draw order, counted into `stats`.
void CollectCamera(const Camera& camera, DrawList& list, RenderStats& stats) {
    auto& s = S();
    // A second pass refills what was gathered before a texture changed under it (a label
    // drawn before a later one filled the glyph atlas). No third: a screen whose text cannot
    // fit the atlas at all would clear it on every pass.
    for (int pass = 0; pass < 2; ++pass) {
        list.Clear();
        s.collectAgain = false;
        for (Drawable* d : Drawable::Registered()) {
            if (d->IsDestroyed() || !d->IsActiveAndEnabled() || !camera.Sees(d->node()) || !d->Visible()) continue;
            d->Submit(list, camera);
        }
        if (!s.collectAgain) break;
    }
    s.collectAgain = false;
    list.Sort();
    list.MergeRuns();
    stats.items += static_cast<int>(list.Items().size());
    stats.quads += static_cast<int>(list.QuadCount());
    stats.vertices += static_cast<int>(list.Vertices().size());
    stats.cameras++;
}

// Runs of equal draw state in a sorted list: one draw call each.
int CountRuns(const DrawList& list) {
    const auto& items = list.Items();
    int runs = 0;
    for (size_t i = 0; i < items.size(); ++i)
        if (i == 0 || !(items[i].state == items[i - 1].state)) ++runs;
    return runs;
}

// The first frame of a new scene, drawn or not: what only the scenes before drew goes from
// the context before the new one uploads its own, so the two are never resident at once,
// and what the new scene draws in this frame stays (a sheet both scenes draw). The driver
// keeps the pictures of the last frame it drew until it begins another: a frame left
// undrawn (a driven game's steps between its pictures) clears the window, which begins one,
// so that they go now and not at the next picture, scenes later.
void LetPastScenesGo() {
    auto& s = S();
    if (!s.ready || Scenes::Generation() == s.sceneGeneration) return;
    s.sceneGeneration = Scenes::Generation();
    std::unordered_set<const Texture*> drawn;
    RenderStats unused;
    for (Camera* camera : Camera::All()) {
        CollectCamera(*camera, s.list, unused);
        for (const auto& item : s.list.Items())
            if (item.state.texture) drawn.insert(item.state.texture);
        for (const auto& clip : s.list.Clips())
            if (clip.mask) drawn.insert(clip.mask.get());
    }
    s.list.Clear();
    if (Texture::ReleaseIdle(&drawn) > 0 && !s.frameDrawing) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

void DrawCamera(const Camera& camera, Rect pixels, bool flipY) {
    auto& s = S();
    DrawList& list = s.list;
    CollectCamera(camera, list, s.building);

    glViewport(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
               static_cast<GLsizei>(pixels.height));
    if (camera.Clear() == CameraClear::Color) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
                  static_cast<GLsizei>(pixels.height));
        Color c = camera.ClearColor();
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    if (list.Items().empty()) return;

    // Indices in draw order, so that each run of equal state is one contiguous range.
    s.sortedIndices.clear();
    for (auto& item : list.Items())
        s.sortedIndices.insert(s.sortedIndices.end(), list.Indices().begin() + item.firstIndex,
                               list.Indices().begin() + item.firstIndex + item.indexCount);

    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size() * sizeof(Vertex)),
                 list.Vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.sortedIndices.size() * sizeof(uint32_t)),
                 s.sortedIndices.data(), GL_STREAM_DRAW);

    Vec2 half = camera.HalfExtents();
    Vec2 centre = Vec2(camera.GetNode()->Position());
    float sy = (flipY ? -1.0f : 1.0f) / half.y;
    // Each program the camera's runs use is given the camera's view as it is first used.
    const Program* current = nullptr;
    bool plainViewSet = false, fullViewSet = false;
    auto use = [&](bool full) {
        const Program& p = full ? FullProgram() : s.plain;
        if (current == &p) return;
        current = &p;
        glUseProgram(p.id);
        bool& viewSet = full ? fullViewSet : plainViewSet;
        if (viewSet) return;
        viewSet = true;
        glUniform4f(p.uView, 1.0f / half.x, sy, -centre.x / half.x, -centre.y * sy);
        glUniform1i(p.uTex, 0);
        if (full) glUniform1i(p.uMask, 1);
    };
    glEnable(GL_BLEND);

    const auto& items = list.Items();
    size_t start = 0;
    uint32_t offset = 0;
    while (start < items.size()) {
        const DrawState state = items[start].state;
        uint32_t count = 0;
        size_t end = start;
        while (end < items.size() && items[end].state == state) count += items[end++].indexCount;
        Texture* texture = state.texture ? state.texture : Texture::White().get();
        glActiveTexture(GL_TEXTURE0);
        texture->Bind();
        const bool full = state.clip >= 0 || state.colorMatrix >= 0;
        use(full);
        glUniform1i(current->uMode, static_cast<int>(state.shader));
        SetBlend(state.blend);
        if (full) {
            ApplyClip(list, state.clip);
            ApplyColorMatrix(list, state.colorMatrix);
        }
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(offset) * sizeof(uint32_t)));
        s.building.drawCalls++;
        offset += count;
        start = end;
    }
    glBindVertexArray(0);
}

// Draws `source` over the bound framebuffer's viewport through a colour matrix.
void DrawMatrixPass(Texture& source, const ColorMatrix& matrix, Rect pixels, bool flipY) {
    auto& s = S();
    glViewport(static_cast<GLint>(pixels.x), static_cast<GLint>(pixels.y), static_cast<GLsizei>(pixels.width),
               static_cast<GLsizei>(pixels.height));
    float top = flipY ? -1.0f : 1.0f;
    // x, y, u, v: the picture's top (v = 0) at the viewport's top.
    const float quad[] = {-1, -top, 0, 1, 1, -top, 1, 1, 1, top, 1, 0, -1, -top, 0, 1, 1, top, 1, 0, -1, top, 0, 0};
    const Program& program = MatrixProgram();
    glUseProgram(program.id);
    glBindVertexArray(s.matrixVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.matrixVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    float rows[20];
    MatrixColumns(matrix, rows);
    glUniform4fv(program.uRows, 5, rows);
    glUniform1i(program.uTex, 0);
    glActiveTexture(GL_TEXTURE0);
    source.Bind();
    glEnable(GL_BLEND);
    SetBlend(BlendMode::Alpha);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    s.building.drawCalls++;
    glBindVertexArray(0);
}

}  // namespace

bool Renderer::Init() {
    auto& s = S();
    if (s.ready) return true;
    s.generation++;
    s.plain = MakeProgram(kPlainVertexShader, kPlainFragmentShader);
    s.full = Program{};
    s.matrix = Program{};

    glGenVertexArrays(1, &s.vao);
    glGenBuffers(1, &s.vbo);
    glGenBuffers(1, &s.ibo);
    glBindVertexArray(s.vao);
    glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, add)));
    glBindVertexArray(0);

    glGenVertexArrays(1, &s.matrixVao);
    glGenBuffers(1, &s.matrixVbo);
    glBindVertexArray(s.matrixVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.matrixVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    s.ready = true;
    // A scene change lets go of what only the scenes before drew before the new scene's
    // components start, not after them: a scene's start builds most of what it holds (the
    // town's world), and the pictures of the board before would be held beside it. What the
    // new scene's building made is drawn by its cameras already and stays.
    if (!s.leaveStage) s.leaveStage = Engine::AddStage(FrameStage::Input, [] { LetPastScenesGo(); });
    if (!s.stage)
        s.stage = Engine::AddStage(FrameStage::Draw, [] {
            if (Ready()) Texture::UploadDecodedAhead();
            // Even while the context is lent (it lets nothing go then: nothing went up), so
            // that labels lay out and glyphs go on the glyph sheet in the same frames and
            // order whenever the context comes back.
            LetPastScenesGo();
            if (S().frameDrawing && Ready()) RenderFrame();
        });
    return true;
}

void Renderer::Shutdown() {
    auto& s = S();
    if (s.stage) Engine::RemoveStage(s.stage);
    s.stage = 0;
    if (s.leaveStage) Engine::RemoveStage(s.leaveStage);
    s.leaveStage = 0;
    s.matrixTargets.clear();
    s.captures.clear();
    if (s.ready) {
        for (Program* p : {&s.plain, &s.full, &s.matrix}) {
            if (p->id) glDeleteProgram(p->id);
            *p = Program{};
        }
        glDeleteBuffers(1, &s.vbo);
        glDeleteBuffers(1, &s.ibo);
        glDeleteBuffers(1, &s.matrixVbo);
        glDeleteVertexArrays(1, &s.vao);
        glDeleteVertexArrays(1, &s.matrixVao);
    }
    s.ready = false;
}

bool Renderer::Ready() { return S().ready && !S().lent; }

void Renderer::SetContextLent(bool lent) { S().lent = lent; }

// The state prepared is the one of a sheet's pictures (RGBA, sides that are not powers of
// two, linear sampling, unit 1 empty) under the alpha blend, which every frame draws first.
// The glyph sheet's coverage is left to its first draw, which costs little once the driver
// has made its first program.
void Renderer::PrepareDrawStates() {
    auto& s = S();
    if (!s.ready) return;
    constexpr int kSide = 3;
    GLuint vao = 0, buffers[2] = {}, texture = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, add)));
    // A quad over the viewport of fully transparent texels: under the alpha blend it leaves
    // every colour and alpha of the framebuffer as it was.
    Vertex quad[4];
    quad[0].position = {-1, -1};
    quad[1].position = {1, -1};
    quad[2].position = {1, 1};
    quad[3].position = {-1, 1};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STREAM_DRAW);
    const std::vector<uint8_t> clear(kSide * kSide * 4, 0);
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());

    glUseProgram(s.plain.id);
    glUniform4f(s.plain.uView, 1, 1, 0, 0);
    glUniform1i(s.plain.uTex, 0);
    glViewport(0, 0, 1, 1);
    glEnable(GL_BLEND);
    SetBlend(BlendMode::Alpha);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);

    glDisable(GL_BLEND);
    glUseProgram(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteTextures(1, &texture);
    glDeleteBuffers(2, buffers);
    glDeleteVertexArrays(1, &vao);
    // Its drawing is done here too, not in the first frame of the thread the context goes to.
    glFinish();
}

int Renderer::ContextGeneration() { return S().generation; }

void Renderer::SetScreenSize(int width, int height) {
    S().screen = {static_cast<float>(width), static_cast<float>(height)};
}
Vec2 Renderer::ScreenSize() { return S().screen; }

void Renderer::SetFrameDrawing(bool on) { S().frameDrawing = on; }
bool Renderer::FrameDrawing() { return S().frameDrawing; }

void Renderer::RenderCamera(Camera& camera) {
    auto& s = S();
    if (!Ready()) return;
    RenderTexture* target = camera.Target().get();
    bool toTexture = target && target->BindFramebuffer();
    if (!toTexture) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Rect pixels = camera.PixelRect();
    if (const auto& matrix = camera.GetColorMatrix()) {
        // Draw into a scratch texture of the viewport's size, then through the matrix.
        auto& scratch = s.matrixTargets[&camera];
        int w = std::max(1, static_cast<int>(pixels.width)), h = std::max(1, static_cast<int>(pixels.height));
        if (!scratch) scratch = RenderTexture::Create(w, h);
        scratch->Resize(w, h);
        if (scratch->BindFramebuffer()) {
            // The scratch starts clear, whatever the camera's own clearing: an overlay camera
            // must not composite what it drew in an earlier frame.
            glViewport(0, 0, w, h);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            DrawCamera(camera, {0, 0, static_cast<float>(w), static_cast<float>(h)}, true);
            if (toTexture)
                target->BindFramebuffer();
            else
                glBindFramebuffer(GL_FRAMEBUFFER, 0);
            DrawMatrixPass(*scratch->GetTexture(), *matrix, pixels, toTexture);
        }
    } else {
        DrawCamera(camera, pixels, toTexture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::RenderFrame() {
    auto& s = S();
    int rebuilds = s.building.rebuilds;
    s.building = RenderStats{};
    s.building.rebuilds = rebuilds;
    if (Ready()) {
        LetPastScenesGo();
        // Cameras that draw into a texture go first, each group in depth order: a screen that
        // shows such a texture (a portrait) shows this frame's picture, not an empty target
        // on the frame it was made.
        const auto all = Camera::All();
        std::vector<Camera*> cameras;
        cameras.reserve(all.size());
        for (bool toTexture : {true, false})
            for (Camera* camera : all)
                if ((camera->Target() != nullptr) == toTexture) cameras.push_back(camera);
        // Cameras with no target draw over the whole window: clear it first, black, in
        // case no camera covers every pixel.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, static_cast<GLsizei>(s.screen.x), static_cast<GLsizei>(s.screen.y));
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // The frame goes to the driver whole, not camera by camera: the software driver keeps
        // each part of a frame it is handed apart as a scene of work of its own, and a scene
        // that falls idle keeps the pictures it drew until it is used again, past their
        // deletion (the lobby's sheets stayed allocated through every board).
        for (Camera* camera : cameras) RenderCamera(*camera);
        // Scratch textures of cameras gone.
        std::erase_if(s.matrixTargets, [&](auto& entry) {
            return std::find(cameras.begin(), cameras.end(), entry.first) == cameras.end();
        });
        // The frame goes to the driver now, not at the swap: a window with no screen behind it
        // (the offscreen video driver) swaps nothing, and the software driver went on adding
        // every frame's commands to one unfinished frame, to gigabytes within seconds.
        glFlush();
    }
    s.stats = s.building;
    s.building = RenderStats{};
    if (!s.captures.empty()) {
        auto captures = std::move(s.captures);
        s.captures.clear();
        Image image = CaptureNow();
        for (auto& done : captures) done(image);
    }
}

const RenderStats& Renderer::Stats() { return S().stats; }

RenderStats Renderer::Batch() {
    RenderStats stats;
    static DrawList list;  // kept, so that its buffers are not made anew each frame
    for (Camera* camera : Camera::All()) {
        CollectCamera(*camera, list, stats);
        stats.drawCalls += CountRuns(list) + (camera->GetColorMatrix() ? 1 : 0);
    }
    return stats;
}

void Renderer::Finish() {
    if (Ready()) glFinish();
}

Image Renderer::CaptureNow() {
    auto& s = S();
    Image image;
    if (!Ready()) return image;
    int w = static_cast<int>(s.screen.x), h = static_cast<int>(s.screen.y);
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<size_t>(w) * h * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    // GL rows start at the bottom; images start at the top.
    std::vector<uint8_t> row(static_cast<size_t>(w) * 4);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = &image.rgba[static_cast<size_t>(y) * w * 4];
        uint8_t* b = &image.rgba[static_cast<size_t>(h - 1 - y) * w * 4];
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
    return image;
}

void Renderer::CaptureAtEndOfFrame(std::function<void(const Image&)> done) { S().captures.push_back(std::move(done)); }

void Renderer::CountRebuild() { S().building.rebuilds++; }
void Renderer::CollectAgain() { S().collectAgain = true; }

}  // namespace engine
