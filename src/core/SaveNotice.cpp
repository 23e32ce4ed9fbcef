/*
 * Turns the store's failure state into one line of text and keeps a single label in step with it.
 * Refresh has Describe build the wanted text, compares it with the text kept from last time and
 * calls Show only when something must change. Text and label are static, so callers share one
 * notice, made when first needed and then rewritten, shown or hidden.
 */
#include "core/SaveNotice.h"

#include "engine/platform/Localization.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

namespace game {

namespace {

constexpr float FontSize = 40;
constexpr float Margin = 24;
// Clear of the corner panels of every page.
constexpr float WidthShare = 0.55f;
// Above every page of the game.
constexpr int Depth = 10000;

std::string Fill(std::string pattern, const std::string& value)
{
    // Only the first "{0}" is replaced; a pattern without one comes back unchanged.
    const auto at = pattern.find("{0}");
    if (at != std::string::npos)
        pattern.replace(at, 3, value);
    return pattern;
}

} // namespace

void SaveNotice::Refresh(const SaveFile& store)
{
    const std::string wanted = Describe(store);
    // Equal text is not enough while there is something to tell: without a label, Show is tried
    // again, for example after a call that found no UI root.
    if (wanted == text && (text.empty() || label))
        return;
    text = wanted;
    Show();
}

std::string SaveNotice::Describe(const SaveFile& store)
{
    // Checked first, so an unreadable file hides a write error when both hold.
    if (store.IsUnreadable())
        return Fill(engine::Localization::Get("save_unreadable"), store.FileName().string());
    if (store.WriteFailed())
        return Fill(engine::Localization::Get("save_failed"), Reason(store.WriteError()));
    return {};
}

// The common reasons in the player's language; any other as the system words it.
std::string SaveNotice::Reason(std::error_code error)
{
    if (error == std::errc::no_space_on_device || error == std::errc::file_too_large)
        return engine::Localization::Get("save_reason_full");
    if (error == std::errc::read_only_file_system || error == std::errc::permission_denied
        || error == std::errc::operation_not_permitted)
        return engine::Localization::Get("save_reason_readonly");
    if (error == std::errc::not_a_directory || error == std::errc::is_a_directory)
        return engine::Localization::Get("save_reason_notfolder");
    // A zero code tests false, which here means that no reason was given.
    return error ? error.message() : engine::Localization::Get("save_reason_unknown");
}

void SaveNotice::Show()
{
    if (!label && !text.empty())
        if (engine::UiRoot* root = engine::UiRoot::Main()) {
            engine::SceneObject& object = engine::SceneObject::Create("SaveNotice", &root->Object().GetNode());
            engine::Label& made = object.AddComponent<engine::Label>();
            made.SetFontSize(FontSize);
            made.SetAlignment(engine::Label::Alignment::Center);
            made.SetOverflow(engine::Label::Overflow::ResizeHeight);
            // Wrapped across the screen, over as few lines as it takes.
            made.SetSize({engine::UiRoot::ScreenSizeUi().x * WidthShare, FontSize});
            made.SetPivot({0.5f, 1});
            made.SetAnchor({engine::Widget::AnchorPoint::Top, {0, -Margin}});
            made.SetDepth(Depth);
            made.SetColor({1, 0.85f, 0.3f, 1});
            label = made;
        }
    if (!label)
        return;
    label->SetText(text);
    label->Object().SetActive(!text.empty());
}

void SaveNotice::Reset()
{
    // With both cleared, the next failure makes a new label.
    text.clear();
    label = {};
}

} // namespace game
