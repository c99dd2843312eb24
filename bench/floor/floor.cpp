// The floor the game's frames are read against: a window of the game's size, a background
// and 500 alpha-blended 64 x 64 sprites cut from one texture, drawn in one call, swapped and
// finished each frame as the game's frames are. Prints "first" once the first frame is on the
// screen, then one JSON line: the median frame, and the peak resident memory.
//
//   mabrel-floor [--frames N]

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1136, kHeight = 640;
// The texture is a 4 x 4 grid of 64-pixel cells. Its left half holds 2 x 4 = 8 discs, which Build
// picks from.
constexpr int kSprites = 500, kSpriteSize = 64, kTexture = 256;

// Positions arrive in pixels: (0, 0) becomes clip (-1, -1) and (1136, 640) becomes (1, 1), so y
// grows upwards. The #version line must come first in the source, so the raw string opens with it
// directly.
const char* const kVertex = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
uniform vec2 screen;
out vec2 v_uv;
void main() {
    v_uv = uv;
    gl_Position = vec4(position / screen * 2.0 - 1.0, 0.0, 1.0);
})";

// GLSL ES gives fragment shaders no default float precision, so without the precision line this
// would not compile.
const char* const kFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D image;
out vec4 colour;
void main() { colour = texture(image, v_uv); })";

// Four packed floats, 16 bytes. The attribute pointers in main depend on this layout, with the
// position at byte 0 and uv at byte 8.
struct Vertex {
    float x, y, u, v;
};

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zero-filled, so an empty log still prints as an empty string. Longer logs are cut to 511
        // characters.
        std::array<char, 512> log{};
        glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
        std::fprintf(stderr, "floor: shader: %s\n", log.data());
    }
    return shader;
}

// A texture of soft discs on the left half and an opaque pattern on the right: the sprites
// blend, the background does not.
GLuint MakeTexture() {
    std::vector<unsigned char> pixels(kTexture * kTexture * 4);
    for (int y = 0; y < kTexture; ++y)
        for (int x = 0; x < kTexture; ++x) {
            unsigned char* p = &pixels[(y * kTexture + x) * 4];
            if (x < kTexture / 2) {
                const float dx = static_cast<float>(x % kSpriteSize) - kSpriteSize / 2.0f;
                const float dy = static_cast<float>(y % kSpriteSize) - kSpriteSize / 2.0f;
                // Distance from the cell's centre, 0 in the middle and 1 at the rim. At x 48, y 32
                // it is 16 / 32 = 0.5, giving alpha 127. Corners reach about 1.41, which the clamp
                // below turns into alpha 0.
                const float d = std::sqrt(dx * dx + dy * dy) / (kSpriteSize / 2.0f);
                p[0] = static_cast<unsigned char>(120 + x % 128);
                p[1] = static_cast<unsigned char>(90 + y % 160);
                p[2] = 200;
                p[3] = static_cast<unsigned char>(std::clamp(1.0f - d, 0.0f, 1.0f) * 255);
            } else {
                // The colour sums stay below 256 (here at most 150 + 59 = 209), so the casts do
                // not wrap.
                p[0] = static_cast<unsigned char>(150 + (x ^ y) % 60);
                p[1] = 200;
                p[2] = static_cast<unsigned char>(120 + y % 100);
                p[3] = 255;
            }
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTexture, kTexture, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The default minifying filter expects mipmaps. Only level 0 is uploaded, so without this the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// Writes two triangles, a b c and a c d, as six whole vertices, since the frame is drawn without
// an index buffer.
void Quad(std::vector<Vertex>& out, float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
    const Vertex a{x, y, u0, v0}, b{x + w, y, u1, v0}, c{x + w, y + h, u1, v1}, d{x, y + h, u0, v1};
    out.insert(out.end(), {a, b, c, a, c, d});
}

// The frame's vertices, rebuilt every frame as a batching renderer does: the background,
// then the sprites drifting on their own paths.
void Build(std::vector<Vertex>& out, int frame) {
    // Clearing keeps the capacity, so later frames refill the same storage: 501 quads, 3,006
    // vertices, 48,096 bytes.
    out.clear();
    // First in the list because there is no depth test: later quads blend over earlier ones. u
    // from 0.5 to 1 selects the opaque half.
    Quad(out, 0, 0, kWidth, kHeight, 0.5f, 0, 1, 1);
    const float uv = static_cast<float>(kSpriteSize) / kTexture;
    for (int i = 0; i < kSprites; ++i) {
        const float t = static_cast<float>(frame) * 0.02f + static_cast<float>(i) * 0.37f;
        // Adding the width keeps fmod's operand positive, so a sprite leaving one side comes back
        // on the other: sprite 0 at sin(t) = -1 gives -40 + 1136 = 1096. The result is the
        // sprite's centre.
        const float x = std::fmod(static_cast<float>(i * 53 % kWidth) + std::sin(t) * 40.0f + kWidth, kWidth);
        const float y = std::fmod(static_cast<float>(i * 97 % kHeight) + std::cos(t) * 30.0f + kHeight, kHeight);
        // Column i % 2 and row i / 2 % 4 stay within the eight discs. Sprite 5 takes column 1, row
        // 2: u0 0.25, v0 0.5.
        const float u0 = static_cast<float>(i % 2) * uv, v0 = static_cast<float>(i / 2 % 4) * uv;
        Quad(out, x - kSpriteSize / 2.0f, y - kSpriteSize / 2.0f, kSpriteSize, kSpriteSize, u0, v0, u0 + uv, v0 + uv);
    }
}

// VmHWM is the kernel's peak resident size in kB, and 6 is the length of its label: "VmHWM: 51200
// kB" gives 50. Without such a line the result is 0.
double PeakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 240;
    // The bound i + 1 < argc ensures that a value follows the flag; if the flag is repeated, the
    // last one wins. Text that is not a number reads as 0 and is raised to 1, so the median has at
    // least one sample.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    // No waiting for the display's refresh, which would otherwise hide the cost of the frame.
    SDL_GL_SetSwapInterval(0);

    const GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    // glUniform writes to the program in use, so glUseProgram has to come first.
    glUniform2f(glGetUniformLocation(program, "screen"), kWidth, kHeight);
    glUniform1i(glGetUniformLocation(program, "image"), 0);
    glActiveTexture(GL_TEXTURE0);
    const GLuint texture = MakeTexture();
    GLuint buffer = 0, layout = 0;
    glGenVertexArrays(1, &layout);
    glBindVertexArray(layout);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // Each pointer call records the buffer bound at that moment in the bound vertex array, so both
    // must be bound by now.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glViewport(0, 0, kWidth, kHeight);

    std::vector<Vertex> vertices;
    std::vector<double> times;
    // Frame 0 is drawn but not timed, so 240 requested frames mean 241 drawn and 240 samples.
    for (int frame = 0; frame <= frames; ++frame) {
        const auto start = Clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        Build(vertices, frame);
        glClearColor(0.1f, 0.1f, 0.1f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glBindTexture(GL_TEXTURE_2D, texture);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
        SDL_GL_SwapWindow(window);
        // Waits until GL has finished, so the sample covers the drawing and not just the queuing
        // of commands.
        glFinish();
        if (frame == 0) {
            std::printf("first\n");
            // A redirected stdout is buffered, so without the flush a reader would see the line
            // late.
            std::fflush(stdout);
        } else {
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle values: index 120 of 240.
    std::printf("{\"frame_ms\":%.3f,\"peak_rss_mb\":%.1f}\n", times[times.size() / 2], PeakMb());
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
