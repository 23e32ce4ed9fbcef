#pragma once

#include "engine/base/Handle.h"
#include "engine/base/Math.h"
#include "engine/base/Plane.h"
#include "engine/scene/Component.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class AnimationClip;
class Camera;
class Material;
class Node;
class SceneObject;
}

namespace game {

class CharacterController;
class City;
class Mission;
class NPC;
class NPCInfo;
class SheetReader;

// The character catalogue of "data/characters", the characters made from it, the scene's player
// avatar and the custom clips that mission scripts play. The scene's one instance is bound when the
// sheet loads; its step moves every character but the avatar and hands taps on them on.
class NPCController : public engine::Component {
public:
    static constexpr std::string_view SheetPath = "data/characters";
    static constexpr std::string_view ClickLayer = "Click";

    // One moving character's working record of a frame.
    struct ColliderInfo {
        NPC* npc = nullptr;
        engine::Vec3 pos {0, 0, 0};
        engine::Vec3 old_pos {0, 0, 0};
        bool is_suspended = false;
    };

    // The footstep effect's template, cloned onto every created character; empty for none.
    std::string pivotFootstepFX;

    engine::Handle<CharacterController> playerController;
    std::vector<std::shared_ptr<const engine::AnimationClip>> customAnimClips;
    std::shared_ptr<engine::Material> avatarMaterialInGame;

    static inline engine::Handle<NPCController> instance;
    static inline engine::Handle<CharacterController> player;
    // In sheet order; an entry's address stays valid until the next load.
    static inline std::vector<std::unique_ptr<NPCInfo>> listInfos;
    // In order of creation; a character stays listed once made.
    static inline std::vector<engine::Handle<NPC>> listNPCs;
    static inline std::vector<ColliderInfo> colliders;
    // Left, right, bottom, top, near, far.
    static inline std::array<engine::Plane, 6> frustum_planes;

    static void LoadFromCSV();
    // Case ignored; a repeated name is found at its first entry only.
    static NPCInfo* FindNPCInfoByName(std::string_view name);
    static int CountCharactersAcquired();
    static int CountCharactersThatCanBeAcquired();
    static std::shared_ptr<const engine::AnimationClip> FindCustomAnimClipByName(std::string_view name);
    static std::shared_ptr<engine::Material> AvatarMaterialInGame();

    static NPC* FindNPCByName(std::string_view name);
    static NPC* FindNPCByInfo(const NPCInfo& info);
    static NPC* FindNPCFromPivot(const engine::Node& node);
    // Created from the entry of that name when there is one and no such character yet.
    static NPC* FindOrCreateNPCByName(std::string_view name);
    static NPC* FindOrCreateNPCByInfo(NPCInfo& info);
    static NPC* FindTutorialNPC();

    // The entry's model ("characters/DEFAULT" when it has none) with its NPC component.
    static NPC* LoadNPCFromTemplate(NPCInfo& info);
    // A character on the globe, disabled until it appears.
    static NPC* CreateNPC(NPCInfo& info);
    // Parks the character at the mission's pickup city; at the player's own city it walks in from the south.
    static void PlaceNPC(NPC& npc, Mission& mission);
    static void MakeAllCharactersDisappear(bool also_remove, bool also_player);
    // The characters the player turned down may offer again.
    static void OnCityDeparture(City& destination);

    static void AllocateColliderInfo(int size);
    // Where a walker at pos stands: on the land or the sea, or up on a route line near it.
    static engine::Vec3 GetPointOnSurfaceOrConnection(engine::Vec3 pos, City* city);
    // Out to min_dist from the other, and half the overlap sideways, away from where the other moves.
    static engine::Vec3 DodgeSideways(engine::Vec3 pos, engine::Vec3 other_pos, engine::Vec3 other_move_dir, float min_dist);
    static void DodgeMutual(ColliderInfo& a, ColliderInfo& b);
    static void UpdateViewFrustumPlanes(const engine::Camera& cam);
    // Only the side planes count: false when the point lies more than radius outside one of them.
    static bool IsPointInsideViewFrustum(engine::Vec3 world_pos, float radius);
    static void OnClickInfo(NPC& npc);

    static void Reset();

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

protected:
    void OnBegin() override;
    void Tick() override;

private:
    static void ReadRow(const SheetReader& sheet);
    static void Gather();
    static void Move(int index);
    static void MoveWalking(ColliderInfo& record);
    static void MoveStanding(ColliderInfo& record);
    static void Cull(const engine::Camera& camera);
    static void HandleTaps(const engine::Camera& camera);
    static void OnClickElsewhere(NPC& npc, Mission& mission, City& city);

    std::vector<std::string> clipPaths;
};

} // namespace game
