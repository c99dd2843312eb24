// Binds the animation module's named properties to the sprite renderer, so that frame
// clips (SpriteAnimator's "frame"), transform clips and tweens ("color", "alpha") drive
// what a sprite shows. A frame the sprite's own atlas lacks is looked up in the shared
// atlases, so one clip may run across sheets.
#include "engine/anim/draw_atlases.h"
#include "engine/anim/property.h"
#include "engine/anim/skeleton.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

void ShowFrame(SpriteRenderer& sprite, const std::string& name) {
    if (sprite.GetAtlas() && sprite.GetAtlas()->Find(name)) {
        sprite.SetFrame(name);
        return;
    }
    DrawAtlases::Found found = DrawAtlases::Find(name, sprite.GetAtlas());
    if (found)
        sprite.SetFrame(found.atlas, name);
    else
        sprite.SetFrame(name);  // draws nothing; already reported missing
}

const bool kBound = [] {
    Properties::RegisterText<SpriteRenderer>("frame", ShowFrame);
    Properties::Register<SpriteRenderer>(
        "color", [](SpriteRenderer& s) { return Vec4(s.Tint()); }, [](SpriteRenderer& s, Vec4 c) { s.SetTint(c); });
    Properties::Register<SpriteRenderer>(
        "alpha", [](SpriteRenderer& s) { return Vec4(s.Tint().a, 0, 0, 0); },
        [](SpriteRenderer& s, Vec4 v) {
            Color tint = s.Tint();
            tint.a = v.x;
            s.SetTint(tint);
        });
    Properties::Register<SkeletonAnimation>(
        "color", [](SkeletonAnimation& s) { return Vec4(s.MaterialColor("_Color")); },
        [](SkeletonAnimation& s, Vec4 c) { s.SetMaterialColor("_Color", c); });
    Properties::Register<SkeletonAnimation>(
        "alpha", [](SkeletonAnimation& s) { return Vec4(s.MaterialColor("_Color").a, 0, 0, 0); },
        [](SkeletonAnimation& s, Vec4 v) {
            Color c = s.MaterialColor("_Color");
            c.a = v.x;
            s.SetMaterialColor("_Color", c);
        });
    return true;
}();

}  // namespace

}  // namespace engine
