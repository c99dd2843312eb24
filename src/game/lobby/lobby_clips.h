#pragma once
// The lobby's own transform clips (the side menu's expand, the play button's press, the silver
// bells' explanation), read once from the lobby's clip file. Screens made before the file was
// read bind their players and animators again.

namespace engine {
class Node;
}

namespace LobbyClips {
void Bind(engine::Node* root);
}
