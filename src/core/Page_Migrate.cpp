#include "core/Page_Migrate.h"

#include "core/GiftHooks.h"
#include "core/Hook.h"

#include "engine/animation/Animation.h"
#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"

namespace game {

namespace {

void SetTranslated(const engine::Handle<engine::Label>& label, std::string_view key)
{
    if (label)
        label->SetText(engine::Localization::Get(key));
}

} // namespace

Page_Migrate* Page_Migrate::instance = nullptr;

void Page_Migrate::ReadFields(engine::FieldReader& fields)
{
    fields.Ref("anim", anim);
    fields.Ref("labelTitle", labelTitle);
    fields.Ref("labelText", labelText);
    fields.Ref("labelOK", labelOK);
}

void Page_Migrate::InitSelf()
{
    instance = this;
    if (!anim)
        engine::Log::Warning("Page_Migrate '" + Object().Name() + "' has no animation: it opens and closes at once");
    Object().SetActive(false);
    state = State::CLOSED;
}

void Page_Migrate::ActivatePage(Menu::State oldState)
{
    Page::ActivatePage(oldState);
    Translate();
    StartSequence(Sequence_Open());
}

void Page_Migrate::DeactivatePage()
{
    Page::DeactivatePage();
    // Hiding stops the sequences, so nothing is opening or closing any more.
    state = State::CLOSED;
}

void Page_Migrate::OnOK()
{
    if (state == State::OPEN)
        StartSequence(Sequence_Close());
}

void Page_Migrate::OnUiMessage(std::string_view message)
{
    if (message == "OnOK")
        OnOK();
}

engine::Sequence Page_Migrate::Sequence_Open()
{
    state = State::OPENING;
    if (anim)
        co_await Sequence_PanelOpen(*anim);
    state = State::OPEN;
}

engine::Sequence Page_Migrate::Sequence_Close()
{
    state = State::CLOSING;
    if (anim)
        co_await Sequence_PanelClose(*anim);
    if (auto* gifts = Hook<GiftHooks>::Get())
        gifts->ShowGift(BonusProduct, false, false, 1, false, false);
    state = State::CLOSED;
}

void Page_Migrate::Translate()
{
    SetTranslated(labelTitle, "migrate_title");
    SetTranslated(labelText, "migrate_text");
    SetTranslated(labelOK, "migrate_ok");
}

void Page_Migrate::OnRemoved()
{
    if (instance == this)
        instance = nullptr;
}

} // namespace game
