#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AnimationClip;
class Material;
}

namespace game {

class CharacterController;
class City;
class NPCInfo;
class SheetReader;

// The character catalogue of "data/characters", the scene's player avatar and the custom clips that
// mission scripts play. The scene's one instance is bound when the sheet loads.
class NPCController : public engine::Component {
public:
    static constexpr std::string_view SheetPath = "data/characters";

    engine::Handle<CharacterController> playerController;
    std::vector<std::shared_ptr<const engine::AnimationClip>> customAnimClips;
    std::shared_ptr<engine::Material> avatarMaterialInGame;

    static inline engine::Handle<NPCController> instance;
    static inline engine::Handle<CharacterController> player;
    // In sheet order; an entry's address stays valid until the next load.
    static inline std::vector<std::unique_ptr<NPCInfo>> listInfos;

    static void LoadFromCSV();
    // Case ignored; a repeated name is found at its first entry only.
    static NPCInfo* FindNPCInfoByName(std::string_view name);
    static int CountCharactersAcquired();
    static int CountCharactersThatCanBeAcquired();
    static std::shared_ptr<const engine::AnimationClip> FindCustomAnimClipByName(std::string_view name);
    static std::shared_ptr<engine::Material> AvatarMaterialInGame();
    // Where a walker at pos stands: on the land or sea surface, raised to a route line's height near
    // it. With a city the city's routes and the trail's are searched, without one every route.
    static engine::Vec3 GetPointOnSurfaceOrConnection(engine::Vec3 pos, City* city);
    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    static void ReadRow(const SheetReader& sheet);

    std::vector<std::string> clipPaths;
};

} // namespace game
