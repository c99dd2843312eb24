// libFuzzer target: the animation files a bundle carries, a clip file ("<name>.clips.json")
// and a skeleton rig, read as the game reads them and then played: each transform clip on a
// small tree through its whole length and past it, each frame clip's length, and every
// clip of a rig on the rig's pose. A file that does not read is refused with a
// std::runtime_error naming what is wrong; one that reads plays without anything undefined.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/clip.h"
#include "engine/anim/library.h"
#include "engine/anim/skeleton.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

struct Setup {
    engine::Node* root = nullptr;
    Setup() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        engine::Scenes::Register("Fuzz", [](engine::Scene&) {});
        root = engine::Scenes::LoadNow("Fuzz").CreateRoot("Clip");
        root->AddChild("a")->AddChild("b");
        root->AddChild("c");
    }
};

void PlayClips(std::string_view text, engine::Node& root) {
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    auto names = [&](const char* list) {
        std::vector<std::string> out;
        if (!json.is_object() || !json.contains(list) || !json[list].is_array()) return out;
        for (const auto& clip : json[list])
            if (clip.is_object() && clip.contains("name") && clip["name"].is_string())
                out.push_back(clip["name"].get<std::string>());
        return out;
    };
    for (const std::string& name : names("clips")) {
        engine::ClipPtr clip = engine::AnimationLibrary::FindClip(name);
        if (!clip) std::abort();  // read, yet not kept
        engine::ClipCursor cursor;
        cursor.Start(clip, 1, 0);
        for (int step = 0; step < 8 && cursor.Active(); ++step) cursor.Advance(root, clip->length / 4 + 0.01f);
        cursor.Apply(root, clip->length * 0.5f);
    }
    for (const std::string& name : names("frameClips"))
        if (auto frames = engine::AnimationLibrary::FindFrameClip(name)) (void)frames->Length();
}

void PlayRig(const std::shared_ptr<const engine::SkeletonData>& data) {
    engine::Skeleton skeleton(data);
    for (const auto& skin : data->skins) skeleton.SetSkin(skin.name);
    engine::AnimationState state(data);
    for (const auto& [name, clip] : data->clips) {
        state.SetAnimation(0, name, true);
        for (int step = 0; step < 4; ++step) {
            state.Update(clip.duration / 3 + 0.01f);
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
        }
        skeleton.ComputeBounds();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        engine::AnimationLibrary::LoadClipFile(text);
        PlayClips(text, *setup.root);
    } catch (const std::runtime_error&) {
    }
    engine::AnimationLibrary::Clear();
    try {
        PlayRig(engine::SkeletonData::Parse(text));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
