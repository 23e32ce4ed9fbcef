/*
 * Drives an item of the globe through its states: popping up, being picked up, following the
 * avatar, being given away, worn or collected. Many calls start a clip and set the matching state,
 * and when no clip plays any more Tick lets EndClipState make the next move, so the two belong
 * together. Giving and the reward ceremony run as sequences instead. The item is also entered in
 * the follower line, in GameState::items and as its city's occupant, and the Leave methods take it
 * out of these.
 */
#include "characters/Item.h"

#include "characters/CharacterController.h"
#include "characters/FollowController.h"
#include "characters/ItemController.h"
#include "characters/ItemTaskHooks.h"
#include "characters/ItemType.h"
#include "characters/NPCController.h"
#include "characters/NPCInfo.h"
#include "characters/Pickup.h"

#include "globe/CameraController.h"
#include "globe/MultiLerp.h"
#include "globe/PoofController.h"

#include "world/City.h"
#include "world/TrunkHooks.h"

#include "core/GameState.h"
#include "core/Hook.h"
#include "core/StatusBarHooks.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tweens.h"
#include "engine/base/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>

namespace game {

namespace {

constexpr float FadeTime = 0.2f;
constexpr float WalkStartSpeed = 0.01f;
constexpr float HatScaleOnGround = 1.5f;
constexpr float EquipDelay = 0.5f;
constexpr float CeremonyPopupTime = 1.25f;
constexpr float SettleTurnTime = 0.5f;
constexpr float GlobeRadius = 6;
// Turns the gap to the neighbour ahead into a walking speed, which the two limits below then
// bound.
constexpr float ReachFactor = 5;
constexpr float MinLineSpeed = 0.2f;
constexpr float MaxLineSpeed = 0.75f;
constexpr float CeremonyAltitude = 2;
const engine::Vec3 CamFrontLocalPos {0, -0.2f, 0.95f};

// Gives -1 for a walker that is not in the line, which callers use as the membership test.
int IndexInLine(const Collectible& walker)
{
    const auto& line = FollowController::listFollowers;
    const auto found = std::find_if(line.begin(), line.end(), [&](const auto& h) { return h.Get() == &walker; });
    return found == line.end() ? -1 : int(found - line.begin());
}

// Hung under a new parent with its world pose and its own local scale.
void Rehang(engine::Node& node, engine::Node& parent)
{
    // Keeping the world pose may change the local scale to make up for the new parent. Putting it
    // back preserves the size that Popup or GiveTo gave the model.
    const engine::Vec3 scale = node.LocalScale();
    node.SetParent(&parent, true);
    node.SetLocalScale(scale);
}

} // namespace

engine::Node* Item::GetPivot(std::string_view name) const { return Utils::Find(GetNode(), name); }

engine::Node* Item::GetPivotAnim()
{
    // The name search runs again only when nothing is cached or the cached object is gone.
    if (engine::SceneObject* cached = pivotAnim.Get())
        return &cached->GetNode();
    engine::Node* found = GetPivot("PivotAnim");
    if (found)
        pivotAnim = &found->Object();
    return found;
}

engine::Vec3 Item::GetPivotPos(std::string_view name) const
{
    const engine::Node* pivot = GetPivot(name);
    // An item authored without this pivot answers with its own position.
    return pivot ? pivot->Position() : GetNode().Position();
}

// Moves the point the clips turn and scale around. The model is taken out of PivotAnim, PivotAnim
// goes to the anchor, and the model is hung back with its world pose, so the change of pivot does
// not move it.
void Item::SetAnchorAsControlPivot(engine::Node& anchor)
{
    engine::Node* model = GetPivot("Pivot");
    // The anchor's pose is read before anything is rehung. An anchor under the model could shift
    // when Rehang restores the model's scale.
    const engine::Vec3 anchorPos = anchor.Position();
    const engine::Quat anchorRot = anchor.Rotation();
    // Still under PivotAnim, the model would be carried along when that node moves.
    if (model)
        Rehang(*model, GetNode());
    engine::Node* animated = GetPivotAnim();
    // An item without a PivotAnim gets a copy of the anchor in that role, with a MultiLerp so that
    // it can fly to targets.
    if (!animated) {
        engine::SceneObject* copy = engine::ObjectCopy::Instantiate(anchor.Object(), &GetNode());
        copy->SetName("PivotAnim");
        copy->GetNode().SetPositionAndRotation(anchorPos, anchorRot);
        copy->AddComponent<MultiLerp>().camFrontLocalPos = CamFrontLocalPos;
        pivotAnim = copy;
        animated = &copy->GetNode();
    }
    animated->SetPositionAndRotation(anchorPos, anchorRot);
    animated->SetLocalScale(engine::Vec3(1));
    if (model)
        Rehang(*model, *animated);
}

void Item::PlaceAboveGroundAt(engine::Vec3 desired_ground_pos, engine::Vec3 forward_dir, float height)
{
    // The globe is centred on the origin, so the normalized ground position is also the up
    // direction there.
    PlaceAt(desired_ground_pos + engine::math::Normalized(desired_ground_pos) * height);
    TurnTowards(desired_ground_pos + forward_dir);
}

void Item::Popup()
{
    Object().SetActive(true);
    // A worn item is only shown again. It keeps its state, which LateTick needs to hold it on the
    // head.
    if (state == State::EQUIPPED)
        return;
    if (engine::Node* ground = GetPivot("PivotGround"))
        SetAnchorAsControlPivot(*ground);
    Play("item_popup");
    PoofController::AddCirclePoof(GetNode(), 0, 0.2f, 1);
    state = State::POPUP;
    Pickup::Sound("SND_ITEM_POPUP");
    // A hat lies on the ground at 1.5 times its size until GiveTo sets it back to 1.
    if (type && type->wearable)
        if (engine::Node* model = GetPivot("Pivot"))
            model->SetLocalScale(engine::Vec3(HatScaleOnGround));
}

void Item::PickUp()
{
    current_city = nullptr;
    Pickup::Sound("SND_ITEM_PICKUP");
    const Claim found = FindTaskThatWantsMe();
    ItemTaskHooks* tasks = Hook<ItemTaskHooks>::Get();
    // For such a task the item is used up on the spot: the task is marked, the item vanishes for
    // good and no receiver is chosen.
    if (found.task && tasks && tasks->Poofs(*found.task)) {
        tasks->SetPickedUp(*found.task);
        DisappearInAPoof(true, false);
        state = State::OFF;
        return;
    }
    // The receiver has to be settled before the clip ends, because EndClipState decides by it
    // where the item goes.
    ChooseReceiver(found);
    Play("item_pickup");
    state = State::PICKINGUP;
}

// Looks for an open task that asks for this item type. Missions of characters in the follower line
// come first, nearest follower first, and then the active missions.
Item::Claim Item::FindTaskThatWantsMe() const
{
    ItemTaskHooks* tasks = Hook<ItemTaskHooks>::Get();
    if (!tasks || !type)
        return {};
    for (const auto& follower : FollowController::listFollowers) {
        auto* character = dynamic_cast<CharacterController*>(follower.Get());
        if (!character || !character->currentMission)
            continue;
        if (Task* task = tasks->FindOpenTask(*character->currentMission, *type))
            return {task, character};
    }
    Claim found;
    for (Mission* mission : GameState::activeMissions) {
        Task* task = mission ? tasks->FindOpenTask(*mission, *type) : nullptr;
        if (!task)
            continue;
        // A mission with a character ends the search. Otherwise the last match stands: if missions
        // A and B both want the item and neither has a character, B's task is returned with a null
        // character.
        found = {task, tasks->CharacterOf(*mission)};
        if (found.character)
            break;
    }
    return found;
}

void Item::ChooseReceiver(const Claim& found)
{
    ItemTaskHooks* tasks = Hook<ItemTaskHooks>::Get();
    const bool toPlayer = found.task && tasks && tasks->GoesToPlayer(*found.task);
    // A hat is worn at once when no task wants it or when its task hands it to the player.
    if (type && type->wearable && (!found.task || toPlayer)) {
        receiver = Receiver::PLAYER_EQUIP;
        if (found.task && tasks)
            tasks->SetPickedUp(*found.task);
        return;
    }
    // The default is the follower line. A character receives the item only when it walks in the
    // line itself and the item completes its mission's task. In the other cases the task is not
    // marked as picked up here.
    receiver = Receiver::QUEUE;
    CharacterController* character = found.character;
    if (!found.task || !tasks || !character || IndexInLine(*character) < 0 || !character->currentMission)
        return;
    if (!tasks->CompletesWith(*character->currentMission, *found.task))
        return;
    tasks->SetJustCollected(*found.task, *this);
    npcOwner = character;
    receiver = Receiver::NPC;
    tasks->SetPickedUp(*found.task);
}

void Item::MoveToFollowers()
{
    // A second entry in the line would give the item two slots.
    if (IsInFollowerLine())
        return;
    current_city = nullptr;
    engine::Node* dummy = nullptr;
    if (FollowController* line = FollowController::instance.Get())
        if (engine::SceneObject* pivot = line->pivotDummyFollower.Get())
            dummy = &pivot->GetNode();
    if (dummy) {
        engine::Vec3 facing {0, 0, 1};
        // The slot is computed before the item joins. With two followers the size is 2, which is
        // the index the item is about to get.
        const engine::Vec3 slot = FollowController::GetPositionInFollowerLine(int(FollowController::listFollowers.size()), facing);
        const engine::Vec3 up = engine::math::Normalized(slot);
        dummy->SetPosition(slot + up * heightAboveGroundInQueue);
        dummy->LookAt(dummy->Position() + facing, up);
    }
    // It joins while still flying, so that the next item to come aims one slot further back.
    FollowController::listFollowers.emplace_back(this);
    // Without the dummy node the target is null and the blend is switched off.
    SetBlendTarget(dummy);
    Play("item_moveto_pivot");
    state = State::MOVE_TO_FOLLOW;
}

// Hands the item over. For the follower line and for the avatar's head the pivot is not used; only
// other receivers have the item shrink into it.
void Item::GiveTo(engine::Node& pivot, Receiver who_to_receive)
{
    if (who_to_receive == Receiver::QUEUE) {
        MoveToFollowers();
        return;
    }
    if (who_to_receive == Receiver::PLAYER_EQUIP) {
        CharacterController* avatar = NPCController::player.Get();
        SetBlendTarget(avatar ? avatar->FindBone("head") : nullptr);
        if (auto* renderer = Object().GetComponentInChildren<engine::MeshRenderer>(true))
            if (ItemController* controller = ItemController::instance.Get(); controller && controller->matEquippedItem)
                renderer->SetSharedMaterial(controller->matEquippedItem);
        LeaveFollowerLine();
        // Worn, a hat is its own size again, not the larger one it shows on the ground.
        if (engine::Node* model = GetPivot("Pivot"))
            model->SetLocalScale(engine::Vec3(1));
        // With the control pivot at PivotHead, LateTick can lay PivotAnim onto the head bone and
        // the hat sits right.
        if (engine::Node* head = GetPivot("PivotHead"))
            SetAnchorAsControlPivot(*head);
        Play("item_equip");
    } else {
        SetBlendTarget(&pivot);
        Play("item_shrinkto_pivot");
        LeaveGameItems();
        LeaveFollowerLine();
    }
    Pickup::Sound("SND_ITEM_PASS");
    state = State::GIVE;
    // Set before the sequence starts, since Sequence_Give branches on it. EndClipState has no case
    // for GIVE, so Tick leaves the rest to the sequence.
    receiver = who_to_receive;
    if (type)
        type->Acquire();
    StartSequence(Sequence_Give());
}

engine::Sequence Item::Sequence_Give()
{
    if (receiver == Receiver::PLAYER_EQUIP) {
        // The hat worn so far is removed first, so that only one stays on the head. The second
        // test keeps the item from destroying itself.
        if (Item* worn = ItemController::FindEquippedHat(); worn && worn != this)
            worn->Destroy();
        co_await engine::wait::Seconds {EquipDelay};
        if (CharacterController* avatar = NPCController::player.Get(); avatar && avatar->HasAnimatorState("recieve_item"))
            avatar->anim->Play("recieve_item");
        PoofController::AddPoof(GetNode().Position());
        Pickup::Sound("SND_ITEM_EQUIP");
        state = State::EQUIPPED;
        // From here on LateTick places PivotAnim, and an active blend would pull it elsewhere.
        DisableBlend();
        current_city = nullptr;
        co_return;
    }
    // Waits for the shrinking to finish. An item without an animation passes straight through and
    // is destroyed at once.
    while (ClipPlays())
        co_await engine::wait::EndOfFrame {};
    state = State::OFF;
    engine::SceneObject::Destroy(Object());
}

void Item::StartRewardSequence(engine::Node& pivot_giver, Receiver /*receiver*/)
{
    Object().SetActive(true);
    // EndClipState has no case for this state, so only the sequence moves the ceremony on.
    state = State::REWARD_POPUP;
    SetBlendTarget(&pivot_giver);
    StartSequence(Sequence_RewardCeremony());
}

engine::Sequence Item::Sequence_RewardCeremony()
{
    if (engine::Node* ground = GetPivot("PivotGround"))
        SetAnchorAsControlPivot(*ground);
    Play("item_popup_from_pivot");
    PoofController::AddCirclePoof(GetNode(), 0, 0.2f, 1);
    co_await engine::wait::Seconds {CeremonyPopupTime};
    Play("item_moveto_player", "item_idle");
    if (const City* city = GameState::currentCity)
        CameraController::StartGeoPosLerp(city->geopos.GetElevated(CeremonyAltitude), Interpolate::Mode::EASE_INOUT2, 1);
    // Waits at least one frame and then for this clip by name. Since item_idle is queued behind
    // it, a test for any playing clip would not tell when the flight is over.
    do
        co_await engine::wait::EndOfFrame {};
    while (anim && anim->IsPlaying("item_moveto_player"));
    PoofController::AddNimbusLong(GetPivotPos("PivotCenter"));
    // EndReward acts only in this state, so a call that comes during the flight is ignored.
    state = State::REWARD_CEREMONY;
}

void Item::EndReward()
{
    if (state == State::REWARD_CEREMONY)
        CollectToInventory();
}

void Item::CollectToInventory()
{
    if (engine::Node* center = GetPivot("PivotCenter"))
        SetAnchorAsControlPivot(*center);
    Play("item_collect_piece");
    PoofController::AddPoof(GetNode().Position());
    LeaveGameItems();
    if (type)
        type->Acquire();
    // The payout comes later: EndCollect runs when the clip is over.
    state = State::COLLECT;
}

void Item::Destroy()
{
    // An item that is already OFF goes without a clip or a poof.
    if (state != State::OFF) {
        Play("item_hide");
        PoofController::AddPoof(GetNode().Position());
    }
    // With the object active, EndClipState removes it once the clip is over. The place in the
    // follower line is given up in OnRemoved.
    state = State::DESTROY;
    LeaveCity();
    LeaveGameItems();
    // An inactive object does not wait for the end of a clip and is removed right here.
    if (!Object().ActiveInHierarchy()) {
        state = State::OFF;
        engine::SceneObject::Destroy(Object());
    }
}

void Item::OnAnimEvent() { PoofController::AddPoof(GetNode().Position()); }

void Item::OnAnimationEvent(std::string_view function)
{
    if (function == "OnAnimEvent")
        OnAnimEvent();
}

void Item::Hide()
{
    Play("item_hide");
    PoofController::AddPoof(GetNode().Position());
    // A worn item stays EQUIPPED even while hidden, so that Popup brings it back onto the head.
    // Other items become OFF when the clip ends.
    if (state != State::EQUIPPED)
        state = State::HIDE;
    Pickup::Sound("SND_ITEM_HIDE");
}

void Item::Idle()
{
    // Only the walk clip is faded out, so a popup or hide clip that is playing runs to its end.
    if (anim && anim->IsPlaying("item_walk"))
        anim->CrossFade("item_stand_at_ease", FadeTime);
    isWalking = false;
}

void Item::WalkTo(engine::Vec3 target_pos)
{
    Collectible::WalkTo(target_pos);
    if (anim)
        anim->CrossFade("item_walk", FadeTime);
    TurnTowards(target_pos);
    // KeepPlaceInLine uses only the direction of this vector, and the pace comes from walkSpeed.
    currentSpeed = GetNode().Forward() * WalkStartSpeed;
    walkSpeed = WalkStartSpeed;
    isWalking = true;
}

// Removed for good: nothing would ever show or remove it again, so its object goes as well.
void Item::DisappearInAPoof(bool and_remove, bool /*fast*/)
{
    // Without removal the item keeps its places in the shared lists and is just hidden, so Popup
    // can show it again.
    if (and_remove) {
        LeaveCity();
        LeaveFollowerLine();
        LeaveGameItems();
    }
    PoofController::AddCirclePoof(GetNode(), 0.1f, 0.2f, 1);
    Object().SetActive(false);
    if (and_remove)
        engine::SceneObject::Destroy(Object());
}

// The city's occupant is worked out again only in the next frame; until then it must not point here.
// Not done on removal: when the scenes close, the city may be gone before the item.
void Item::LeaveCity()
{
    // Another collectible may have become the occupant by now, and that entry must stay.
    if (current_city && current_city->collectible == this)
        current_city->collectible = nullptr;
}

bool Item::IsInFollowerLine() const { return IndexInLine(*this) >= 0; }

// Moves a position sideways out of another walker's path. Both points are brought to the globe's
// radius first, so height plays no part in the distance. At a distance of 0.15 with a minimum of
// 0.2, the result is shifted by 0.05.
engine::Vec3 Item::Dodge(engine::Vec3 pos, engine::Vec3 other_pos, engine::Vec3 other_move_dir, float min_dist)
{
    using namespace engine::math;
    const engine::Vec3 a = Normalized(pos) * GlobeRadius;
    const engine::Vec3 b = Normalized(other_pos) * GlobeRadius;
    const engine::Vec3 diff = a - b;
    const float dist = Length(diff);
    if (dist >= min_dist)
        return a;
    engine::Vec3 side = Normalized(Cross(b, other_move_dir));
    // Picks the side on which the item already stands, so that it steps away from the path and not
    // across it.
    if (Dot(Cross(other_move_dir, b), diff) > 0)
        side = -side;
    return a + side * (min_dist - dist);
}

void Item::Tick()
{
    Collectible::Tick();
    if (anim && !ClipPlays())
        EndClipState();
    // EndClipState may just have destroyed the object, and then it must not be moved any more.
    if (Object().PendingRemoval() || state == State::EQUIPPED)
        return;
    if (state == State::FOLLOW && IsInFollowerLine())
        KeepPlaceInLine();
}

// Makes the move that follows a finished clip. Tick calls it whenever no clip plays, so a case has
// to change the state or it would run again in the next frame. It needs anim to be set, which Tick
// checks.
void Item::EndClipState()
{
    switch (state) {
    case State::POPUP:
        // A follower that was hidden and shown again goes back to its place in the line instead of
        // idling on the ground.
        if (IsInFollowerLine()) {
            state = State::FOLLOW;
        } else {
            anim->PlayQueued("item_idle");
            state = State::IDLE;
        }
        return;
    case State::HIDE: state = State::OFF; return;
    case State::DESTROY:
        state = State::OFF;
        engine::SceneObject::Destroy(Object());
        return;
    case State::COLLECT: EndCollect(); return;
    case State::PICKINGUP:
        if (receiver == Receiver::NPC) {
            // PICKEDUP has no case here, so the item stays as it is until another call moves it
            // on.
            state = State::PICKEDUP;
        } else if (receiver == Receiver::QUEUE) {
            MoveToFollowers();
        } else if (receiver == Receiver::PLAYER_EQUIP) {
            CharacterController* avatar = NPCController::player.Get();
            // The node passed here only fills the parameter, since GiveTo ignores it for the
            // avatar.
            GiveTo(avatar ? avatar->GetNode() : GetNode(), Receiver::PLAYER_EQUIP);
        }
        return;
    case State::MOVE_TO_FOLLOW: SettleInLine(); return;
    default: return;
    }
}

// The pickups of the sky have rows of their own: they pay out instead of going to the trunk.
void Item::EndCollect()
{
    state = State::OFF;
    const std::string& name = Object().Name();
    TrunkHooks* trunk = Hook<TrunkHooks>::Get();
    // The object's name is tested before the type, so an item named Gem or Star pays out whatever
    // its type says.
    if (name == "Gem") {
        GameState::AddGems(1);
    } else if (name == "Star") {
        GameState::AddStars(1, false);
    } else if (type && (type->showInInventory || type->isWonderPiece)) {
        if (StatusBarHooks* bar = Hook<StatusBarHooks>::Get())
            bar->PulseInventory();
        if (trunk)
            trunk->AcquirePiece(*type);
    } else if (type && trunk) {
        if (type->wearable)
            trunk->AcquireHat(*type);
        else
            trunk->AcquireItem(*type);
    }
    engine::SceneObject::Destroy(Object());
}

void Item::SettleInLine()
{
    DisableBlend();
    engine::Node* animated = GetPivotAnim();
    // The rotation in the world is kept before the item itself is turned, so that the model does
    // not snap to the new heading.
    const engine::Quat turned = animated ? animated->Rotation() : engine::math::Identity();
    engine::Vec3 facing {0, 0, 1};
    const engine::Vec3 slot = FollowController::GetPositionInFollowerLine(IndexInLine(*this), facing);
    // The facing points away from the avatar, so its opposite makes the item look toward it.
    PlaceAboveGroundAt(slot, -facing, heightAboveGroundInQueue);
    if (animated) {
        // The old look is put back on PivotAnim and then eased to no rotation within half a
        // second, while the item's own node already stands right.
        animated->SetRotation(turned);
        animated->SetLocalPosition(engine::Vec3(0));
        engine::Tweens::RotateLocal(animated->Object(), engine::math::Identity(), SettleTurnTime).SetEase(engine::Ease::InOutCubic);
    }
    state = State::FOLLOW;
}

void Item::KeepPlaceInLine()
{
    using namespace engine::math;
    const engine::Vec3 position = GetNode().Position();
    engine::Vec3 d = Normalized(position) * GlobeRadius;
    // The avatar pushes the item aside as soon as the two come closer than the sum of their radii.
    if (const CharacterController* avatar = NPCController::player.Get())
        d = Dodge(position, avatar->GetNode().Position(), avatar->currentSpeed, avatar->radius + radius);
    if (!isWalking) {
        if (!Equal(d, position)) {
            const engine::Vec3 ground = NPCController::GetPointOnSurfaceOrConnection(d, GameState::currentCity);
            PlaceAboveGroundAt(ground, Normalized(walkTargetPos - ground), heightAboveGroundInQueue);
        }
        return;
    }
    // Dropping the part along the globe's up direction leaves a step along the surface, not
    // through it.
    const engine::Vec3 v = ProjectOnPlane(walkTargetPos - d, Normalized(d));
    const engine::Vec3 dir = Normalized(v);
    // The further the item falls behind, the faster it walks. At 0.3 from the target with two
    // radii of 0.1 the gap is 0.1 and the speed 0.5; a gap of 0.02 would give 0.1 and is raised to
    // 0.2. Without a neighbour the last speed stays.
    if (const Collectible* neighbour = closestNeighbour.Get())
        walkSpeed = std::clamp((Length(v) - (neighbour->radius + radius)) * ReachFactor, MinLineSpeed, MaxLineSpeed);
    engine::Vec3 next = d + dir * engine::Time::deltaTime * walkSpeed;
    // The step would reach or pass the target, so the walk ends and the item stays where it is
    // without taking that step.
    if (Dot(dir, walkTargetPos - next) <= 0) {
        Idle();
        return;
    }
    // Only points below the surface are lifted back to the globe's radius.
    if (Length(next) < GlobeRadius)
        next = Normalized(next) * GlobeRadius;
    const engine::Vec3 ground = NPCController::GetPointOnSurfaceOrConnection(next, GameState::currentCity);
    // The item faces along currentSpeed, so dodging the avatar does not turn it.
    PlaceAboveGroundAt(ground, Normalized(currentSpeed), heightAboveGroundInQueue);
}

void Item::LateTick()
{
    if (state != State::EQUIPPED)
        return;
    CharacterController* avatar = NPCController::player.Get();
    // With no visible avatar to sit on, the hat is put at the origin, deep inside the globe.
    if (!avatar || !avatar->Object().ActiveInHierarchy()) {
        GetNode().SetPosition(engine::Vec3(0));
        return;
    }
    engine::Node* head = avatar->FindHeadBone();
    engine::Node* animated = GetPivotAnim();
    if (!head || !animated)
        return;
    // PivotAnim is moved and not the item's own node, because the model hangs under it.
    animated->SetPositionAndRotation(head->Position(), head->Rotation());
    if (auto* blend = animated->Object().GetComponent<MultiLerp>())
        blend->SetEnabled(false);
}

void Item::OnRemoved()
{
    // Also covers removals that skipped these calls, so that neither list keeps an entry for this
    // item.
    LeaveGameItems();
    LeaveFollowerLine();
}

void Item::Play(std::string_view clip, std::string_view next) { Pickup::Play(anim.Get(), clip, next); }

bool Item::ClipPlays() const
{
    const engine::Animation* animation = anim.Get();
    // An item without an animation counts as not playing.
    return animation && animation->IsPlaying();
}

void Item::LeaveFollowerLine()
{
    // Does nothing when the item is not in the line, so it can be called more than once.
    std::erase_if(FollowController::listFollowers, [this](const auto& h) { return h.Get() == this; });
}

void Item::LeaveGameItems() { std::erase(GameState::items, this); }

MultiLerp* Item::Blend() const { return Object().GetComponentInChildren<MultiLerp>(true); }

// A blend flies only while it has somewhere to fly to.
void Item::SetBlendTarget(engine::Node* target)
{
    MultiLerp* blend = Blend();
    if (!blend)
        return;
    blend->targetPivot = target ? &target->Object() : nullptr;
    blend->SetEnabled(target != nullptr);
}

void Item::DisableBlend()
{
    if (MultiLerp* blend = Blend())
        blend->SetEnabled(false);
}

} // namespace game
