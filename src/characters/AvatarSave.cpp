#include "characters/AvatarSave.h"

#include "characters/NPCController.h"
#include "characters/NPCInfo.h"

#include "globe/PhotoBooth.h"

#include "core/GameState.h"
#include "core/GameState_Load.h"
#include "core/GameState_Save.h"
#include "core/SaveFile.h"

namespace game {

namespace {

constexpr std::string_view AvatarKey = "avatar";
constexpr std::string_view SkinColorKey = "skincolor";

} // namespace

void AvatarSave::Register()
{
    GameState_Save::SetFamilyWriter(GameState_Save::Family::Avatar, &Write);
    GameState_Load::SetStepReader(GameState_Load::Step::Avatar,
        [](const SaveFile& load, GameState_Load::Context&) { Read(load); });
}

void AvatarSave::Write(SaveFile& store)
{
    if (!GameState::avatar)
        return;
    store.SetString(AvatarKey, GameState::avatar->name);
    store.SetColor(SkinColorKey, GameState::skinColor);
}

// An unknown name leaves the avatar as it is.
void AvatarSave::Read(const SaveFile& load)
{
    if (!load.HasKey(AvatarKey))
        return;
    NPCInfo* info = NPCController::FindNPCInfoByName(load.GetString(AvatarKey));
    if (!info)
        return;
    const engine::Rgba skin = load.GetColor(SkinColorKey);
    GameState::SetAvatar(info);
    GameState::SetSkinColor(skin);
    if (PhotoBooth* booth = PhotoBooth::instance) {
        booth->SetAvatar(info);
        booth->SetSkinColor(skin);
    }
}

} // namespace game
