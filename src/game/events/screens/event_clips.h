#pragma once
// The event screens' own transform clips (the fortune cookie's idle and opening), read once
// from the events' clip file; a screen binds its players after the file is read.

namespace engine {
class Node;
}

namespace EventClips {
void Bind(engine::Node* root);
}
