/*
 * Runs a four-state card whose state advances in two places. Open and Close start a clip and enter
 * a transitional state, and Tick settles that state once the clip has stopped. LateTick keeps the
 * card on its city and decides from the city's angle to the camera when to call them. Initialize
 * has to run first, since it finds the city by name and LateTick does nothing without one.
 */
#include "globe/Snapshot.h"

#include "globe/SoundManager.h"

#include "world/City.h"
#include "world/CityController.h"
#include "world/GameEntryHooks.h"

#include "core/Hook.h"
#include "core/Menu.h"
#include "core/Utils.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTexture.h"

#include <cmath>

namespace game {

using engine::Vec3;

void Snapshot::ReadFields(engine::FieldReader& fields)
{
    fields.Read("cityName", cityName);
    fields.Ref("label", label);
    fields.Ref("anim", anim);
    fields.Read("title", title);
    fields.Read("texFileName", texFileName);
    fields.Ref("tex", tex);
}

void Snapshot::WriteFields(engine::FieldWriter& fields) const
{
    fields.Write("cityName", cityName);
    fields.Ref("label", label);
    fields.Ref("anim", anim);
    fields.Write("title", title);
    fields.Write("texFileName", texFileName);
    fields.Ref("tex", tex);
}

void Snapshot::Initialize()
{
    // The city is not among the saved fields; only its name is, so it is looked up here.
    city = engine::Handle<City>(CityController::FindCityByName(cityName));
    if (engine::Label* text = label.Get())
        text->SetText(cityName);
    mode = Closed;
    Object().SetActive(true);
    Play("snapshot_off");
}

void Snapshot::Open()
{
    // A request during Closing is ignored. LateTick asks again while its conditions hold, so the
    // card reopens once it has settled to Closed.
    if (mode != Closed)
        return;
    Play("snapshot_popup");
    SoundManager::PlaySound("SND_SNAPSHOT_OPEN");
    mode = Opening;
}

void Snapshot::Close()
{
    if (mode != Opened)
        return;
    Play("snapshot_close");
    SoundManager::PlaySound("SND_SNAPSHOT_CLOSE");
    mode = Closing;
}

void Snapshot::Tick()
{
    // With no animation player nothing counts as playing, so the state settles at the next tick.
    if ((mode == Opening || mode == Closing) && !IsClipPlaying())
        mode = mode == Opening ? Opened : Closed;
}

void Snapshot::LateTick()
{
    const engine::Camera* camera = engine::Camera::Main();
    const City* place = city.Get();
    if (!camera || !place)
        return;
    FollowCity(*place);
    const Vec3 world = place->GetNode().Position();
    // The cosine of the angle between the city's outward direction and the way back toward the
    // camera. The band from 0.3 to 0.7 covers about 73 down to 46 degrees, so the card also closes
    // when the city turns too squarely to the camera.
    const float f = engine::math::Dot(-engine::math::Normalized(world), camera->GetNode().Forward());
    GameEntryHooks* entry = Hook<GameEntryHooks>::Get();
    const bool spinning = Menu::IsState(Menu::State::SpinningTheGlobe) && entry && entry->IsShowingIntro();
    const bool inBand = f >= BandLow && f <= BandHigh;
    if (spinning && inBand && (mode == Closed || mode == Closing)) {
        engine::Log::Message("OPEN SNAPSHOT");
        // Called in Closing too, where Open does nothing yet.
        Open();
    } else if ((!spinning || !inBand) && (mode == Opening || mode == Opened)) {
        engine::Log::Message("CLOSE SNAPSHOT");
        Close();
    }
}

// On the city, leaning a quarter of the way toward the outward direction on screen.
void Snapshot::FollowCity(const City& place)
{
    const Vec3 world = place.GetNode().Position();
    const Vec3 at = Utils::GetUiPositionFromWorldPos(world);
    Utils::SetUiPositionOfUiPivot(GetNode(), at);
    // Projecting a point a tenth further from the globe's centre shows which way outward runs on
    // screen.
    const Vec3 outward = Utils::GetUiPositionFromWorldPos(world * 1.1f) - at;
    // With x given first, atan2 measures from screen up toward the right: outward straight up
    // gives no lean, and outward to the right gives 90 degrees and a lean of -22.5.
    const float lean = -0.25f * engine::math::Degrees(std::atan2(outward.x, outward.y));
    GetNode().SetRotation(engine::math::AngleAxis(lean, Vec3(0, 0, 1)));
}

void Snapshot::Play(const char* clip) const
{
    // Without a player only the clip is skipped; the callers still change mode.
    if (engine::Animation* player = anim.Get())
        player->Play(clip);
}

bool Snapshot::IsClipPlaying() const
{
    const engine::Animation* player = anim.Get();
    return player && player->IsPlaying();
}

} // namespace game
