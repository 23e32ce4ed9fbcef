/*
 * Builds the achievement rows from a template when the page opens and tears them down when it is
 * left. Activation refreshes the list and starts the opening sequence, which plays the panel in,
 * may scroll to a reward and ends in OPEN; OnExit replaces it with the closing sequence, which
 * changes the menu state. Rows and table share their order, so an index found in the table also
 * picks the row. Claims still running must be finished before the rows are destroyed.
 */
#include "progression/Page_AchievementList.h"

#include "progression/Achievement.h"
#include "progression/AchievementEntry.h"
#include "progression/Page_GameState.h"

#include "core/Analytics.h"
#include "core/Hook.h"
#include "core/SoundHooks.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <vector>

namespace game {

namespace {

void Hide(const engine::Handle<engine::SceneObject>& object)
{
    if (object)
        object->SetActive(false);
}

void PlayAtOnce(engine::Animation& anim, std::string_view clip)
{
    anim.Object().SetActive(true);
    anim.Play(clip);
    anim.Sample();
}

engine::Label* FindLabel(const engine::Node& node, std::string_view name)
{
    // Searches depth first. A child with the right name but no label does not end the search; its
    // own children are looked through next.
    for (const engine::Node* child : node.Children()) {
        if (child->Object().Name() == name)
            if (auto* label = child->Object().GetComponent<engine::Label>())
                return label;
        if (engine::Label* below = FindLabel(*child, name))
            return below;
    }
    return nullptr;
}

} // namespace

void Page_AchievementList::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("root", root);
    fields.Ref("anim", anim);
    fields.Ref("scrollView", scrollView);
    fields.Read("y0", y0);
    fields.Read("dy", dy);
    texts.Read(fields);
}

void Page_AchievementList::InitSelf()
{
    instance = this;
    Object().SetActive(false);
    const engine::Node* parent = root ? &root->GetNode() : nullptr;
    if (parent && !parent->Children().empty())
        pivotOrig = &parent->Children().front()->Object();
    else
        engine::Log::Error("Page_AchievementList: no row template under its root; the list stays empty");
    // The template stays hidden for good; RefreshList activates the copies instead.
    Hide(pivotOrig);
    state = State::CLOSED;
}

void Page_AchievementList::OnRemoved()
{
    // Another page may have registered itself since, and its pointer must survive this one's
    // removal.
    if (instance == this)
        instance = nullptr;
}

void Page_AchievementList::ResetScroll()
{
    if (scrollView)
        scrollView->ResetPosition();
}

void Page_AchievementList::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    if (Page_GameState* bar = Page_GameState::instance) {
        Hide(bar->pivotAchievementExclamation);
        Hide(bar->pivotAchievementNote);
        Hide(bar->pivotShopNote);
    }
    texts.Apply();
    ResetScroll();
    RefreshList();
    ResetScroll();
    StartSequence(Sequence_Open());
}

// A claim cut short by leaving is booked here, or its entry would stay claiming for the whole run.
void Page_AchievementList::DeactivatePage()
{
    // Has to come before DestroyList, which drops the rows. FinishClaim leaves every entry that is
    // not CLAIMING as it is, so it can be called on all of them.
    for (const auto& row : entries)
        if (row)
            row->FinishClaim();
    Page::DeactivatePage();
    DestroyList();
    state = State::CLOSED;
}

void Page_AchievementList::RefreshList()
{
    // Comes before the check below, so a page without a template or root ends up with an empty
    // list and not with old rows.
    DestroyList();
    if (!pivotOrig || !root)
        return;
    const std::vector<engine::SceneObject*> copies =
        engine::ObjectCopy::Instantiate(*pivotOrig, &root->GetNode(), Achievement::All().size());
    // The copies share one template, so looking at the first is enough. They are not in entries
    // yet, so DestroyList would miss them and they are destroyed here.
    if (!copies.empty() && !copies.front()->GetComponent<AchievementEntry>()) {
        engine::Log::Error("Page_AchievementList: the row template has no AchievementEntry");
        for (engine::SceneObject* copy : copies)
            engine::SceneObject::Destroy(*copy);
        return;
    }
    float y = y0;
    for (size_t i = 0; i < copies.size(); ++i) {
        engine::SceneObject* copy = copies[i];
        Achievement& entry = Achievement::All()[i];
        AchievementEntry* row = copy->GetComponent<AchievementEntry>();
        copy->GetNode().SetLocalPosition({0, y, 0});
        copy->GetNode().SetLocalScale(engine::Vec3(1));
        // The row keeps a pointer into the table, so the table must not move its elements while
        // rows exist. It is set before RefreshState, which does nothing without it.
        row->achievement = &entry;
        copy->SetActive(true);
        if (engine::Label* name = FindLabel(copy->GetNode(), "TXT_NAME"))
            name->SetText(entry.GetText());
        row->RefreshState();
        entries.emplace_back(row);
        // With the defaults the rows sit at 0, -146, -292 and so on, downwards.
        y += dy;
    }
}

void Page_AchievementList::DestroyList()
{
    for (const auto& row : entries)
        if (row)
            engine::SceneObject::Destroy(row->Object());
    entries.clear();
}

bool Page_AchievementList::AnyClaimRuns() const
{
    return std::any_of(entries.begin(), entries.end(), [](const engine::Handle<AchievementEntry>& row) {
        return row && row->achievement && row->achievement->state == Achievement::State::CLAIMING;
    });
}

void Page_AchievementList::OnExit()
{
    // Leaving is refused during a claim so that its clip can play out, and while closing so that a
    // second request does not start the close again. The opening state is let through.
    if (AnyClaimRuns() || state == State::CLOSING || state == State::CLOSED)
        return;
    // An opening sequence still waiting would otherwise resume and set TRACKING or OPEN over the
    // closing state.
    StopAllSequences();
    StartSequence(Sequence_Close());
}

int Page_AchievementList::RowToCenter()
{
    const auto& table = Achievement::All();
    const auto first = std::find_if(table.begin(), table.end(), [](const Achievement& a) {
        return a.state == Achievement::State::UNLOCKED;
    });
    const int i = int(first - table.begin());
    // Just the first UNLOCKED entry counts: with 2 and 7 unlocked the result is -1, with 7 alone
    // it is 7. An entry at full progress that is still IN_PROGRESS is not considered.
    return first == table.end() || i < RowsInSight ? -1 : i;
}

engine::Sequence Page_AchievementList::Sequence_Open()
{
    state = State::OPENING;
    Analytics::AddEvent("open_achievements", Analytics::SendEvent::ALWAYS);
    CloseOverlays(false);
    if (anim)
        PlayAtOnce(*anim, "panel_off");
    co_await engine::wait::Seconds {0.25f};
    if (anim) {
        PlayAtOnce(*anim, "panel_open");
        if (SoundHooks* sounds = Hook<SoundHooks>::Get())
            sounds->PlaySound("SND_PANEL_OPEN");
        const engine::Handle<engine::Animation> clip = anim;
        co_await engine::wait::While {[clip] { return clip && clip->IsPlaying(); }};
    }
    // From here on Escape is accepted, so the player need not wait for the centring.
    state = State::TRACKING;
    const int i = RowToCenter();
    // The index comes from the table, while the list may be empty for want of a template, hence
    // the upper bound.
    if (i >= 0 && i < int(entries.size()) && scrollView) {
        co_await engine::wait::NextFrame {};
        // Both handles are tested again because the scroll view or the row may have gone during
        // the wait.
        if (scrollView && entries[size_t(i)])
            scrollView->CenterOn(entries[size_t(i)]->GetNode());
        co_await engine::wait::Seconds {CenteringSeconds};
    }
    state = State::OPEN;
}

engine::Sequence Page_AchievementList::Sequence_Close()
{
    state = State::CLOSING;
    if (anim)
        co_await Sequence_PanelClose(*anim);
    Menu::SetState(Menu::State::CityArrival);
    state = State::CLOSED;
}

void Page_AchievementList::OnUiMessage(std::string_view message)
{
    if (message == "OnExit")
        OnExit();
    else
        engine::Log::Warning("Page_AchievementList has no handler '" + std::string(message) + "'");
}

void Page_AchievementList::Tick()
{
    if ((state == State::TRACKING || state == State::OPEN) && engine::Input::GetKey(engine::Key::Escape))
        OnExit();
}

} // namespace game
