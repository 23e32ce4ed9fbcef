#include "missions/Page_CutScene.h"

#include "core/Menu.h"

namespace game {

// The scenes themselves play on the cut-scene page; here the screen only switches to it.
void Page_CutScene::StartMissionPickup(NPC& /*npc*/) { Menu::SetState(Menu::State::CutScene); }

void Page_CutScene::StartMissionCancel(NPC& /*npc*/) { Menu::SetState(Menu::State::CutScene); }

} // namespace game
