#pragma once
// The bonus effect of the simpler character model: a text that animates in over a glow of
// star particles. Its template ("FriendsBonusEff") sets both references; whoever shows the
// effect calls Init, and HideBackLight when the stars must go before the text does.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine {
class ClipPlayer;
class Node;
}  // namespace engine

class FriendsBonusEff : public engine::Component {
public:
    static void Describe(engine::Type<FriendsBonusEff>& type);

    // Shows the stars and the effect itself, and plays the text's default clip.
    void Init();
    void HideBackLight();

    void OnDestroy() override;

    engine::Ref<engine::ClipPlayer> _textAni;
    engine::Ref<engine::Node> _starParticle;
};
