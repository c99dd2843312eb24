#pragma once
// The shared store of animation data by name: transform clips, frame clips and
// skeleton rigs. Loaders (the packer's output, tests) fill it; players look names up
// here when their own clips do not have them.

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/clip.h"
#include "engine/anim/frame_clip.h"

namespace engine {

struct SkeletonData;

class AnimationLibrary {
public:
    static void AddClip(ClipPtr clip);
    static ClipPtr FindClip(std::string_view name);
    static void AddFrameClip(FrameClip clip);
    static std::shared_ptr<const FrameClip> FindFrameClip(std::string_view name);
    static void AddSkeleton(std::string name, std::shared_ptr<const SkeletonData> data);
    static std::shared_ptr<const SkeletonData> FindSkeleton(std::string_view name);

    // Reads a clip file ({"clips": [...], "frameClips": [...]}) into the library; throws
    // std::runtime_error with the clip's name when it is malformed.
    static void LoadClipFile(std::string_view text);
    static void Clear();
};

}  // namespace engine
