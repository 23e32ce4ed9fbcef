/*
 * Shows a scrolling-free list of games as rows copied from a template, with a fade in and out.
 * MoveIn creates the rows it lacks, fills them with names and default pictures, and requests the
 * real ones, which a callback puts into the row that holds the game by then. Rows are kept between
 * openings and reused. Step has to be called each frame to carry on the fade that MoveIn and
 * OnClickClose start.
 */
#include "services/crosspromo/TolvoCrossPromo_MoreGames.h"

#include "services/crosspromo/TolvoCrossPromo_MoreGames_Template.h"

#include "engine/render/Texture.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRect.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/UiTexture.h"

namespace TXP {

void TolvoCrossPromo_MoreGames::OnCreate()
{
    if (engine::Button* close = closeButton.Get())
        close->onClick.Add([this] { OnClickClose(); });
    // The template serves only as the pattern for copies and is not shown as a row itself.
    if (auto* row = rowTemplate.Get())
        row->Object().SetActive(false);
}

// Leaves out rows that no longer exist, so the result can be shorter than activeGames.
std::vector<TolvoCrossPromo_MoreGames_Template*> TolvoCrossPromo_MoreGames::Rows() const
{
    std::vector<TolvoCrossPromo_MoreGames_Template*> rows;
    for (const auto& row : activeGames)
        if (auto* live = row.Get())
            rows.push_back(live);
    return rows;
}

float TolvoCrossPromo_MoreGames::Alpha() const
{
    const engine::Panel* group = canvasGroup.Get();
    // Without a panel the list counts as fully opaque.
    return group ? group->Alpha() : 1;
}

void TolvoCrossPromo_MoreGames::Bind(TolvoCrossPromo_MoreGames_Template& row)
{
    if (engine::Button* button = row.button.Get())
        button->onClick.Add([this] { OnClickGame(engine::Button::Current()); });
}

// The number of rows so far is the new row's index, so the row must be appended only after it is
// placed. The first copy lies exactly on the template; with rows 100 high, the third lies 200 and
// two gaps below it. The copy shares the template's parent, which makes their anchored positions
// comparable.
void TolvoCrossPromo_MoreGames::AddRow()
{
    const auto* original = rowTemplate.Get();
    if (!original)
        return;
    engine::SceneObject* copy = engine::Resources::Instantiate(original->Object(), original->GetNode().Parent());
    auto* row = copy ? copy->GetComponent<TolvoCrossPromo_MoreGames_Template>() : nullptr;
    if (!row)
        return;
    // Each row one row's height and a gap below the one before.
    if (const auto* from = original->GetComponent<engine::CanvasRect>())
        if (auto* to = copy->GetComponent<engine::CanvasRect>())
            to->SetAnchoredPosition(
                from->AnchoredPosition() - engine::Vec2(0, float(activeGames.size()) * (from->Size().y + RowGap)));
    copy->SetActive(true);
    Bind(*row);
    activeGames.emplace_back(row);
}

void TolvoCrossPromo_MoreGames::MoveIn(float duration, const std::vector<TolvoCrossPromo::PromoGame>& games)
{
    // Kept because closing takes as long as opening did.
    transitionDuration = duration;
    transition.Open(duration);
    // Only the shortfall is created: with 5 rows from an earlier opening and 8 games, 3 copies are
    // added. Without a template the list stays as it is.
    while (activeGames.size() < games.size() && rowTemplate)
        AddRow();
    const auto defaultBanner = engine::Texture::Find(DefaultBanner);
    const auto defaultIcon = engine::Texture::Find(DefaultIcon);
    const auto rows = Rows();
    TolvoCrossPromo* library = TolvoCrossPromo::Instance();
    // Both limits are needed, as there can be fewer rows than games when the template is missing.
    for (size_t i = 0; i < games.size() && i < rows.size(); ++i) {
        TolvoCrossPromo_MoreGames_Template& row = *rows[i];
        row.game = games[i];
        // Defaults go in before the requests, so a reused row doesn't show its former game's
        // pictures while the new ones are on their way or if they fail to arrive.
        if (auto* banner = row.banner.Get())
            banner->SetTexture(defaultBanner);
        if (auto* icon = row.icon.Get())
            icon->SetTexture(defaultIcon);
        if (auto* label = row.label.Get())
            label->SetText(games[i].gameData.appName);
        if (!library)
            continue;
        const PromoGameData game = games[i].gameData;
        const auto arrived = [this, game](std::shared_ptr<engine::Texture> texture, const std::string& id) {
            if (!texture)
                return;
            // The rows may have been given other games since the request, so the row is searched
            // for by game; a picture whose game is no longer listed is dropped.
            for (TolvoCrossPromo_MoreGames_Template* holder : Rows())
                if (holder->game.gameData == game) {
                    // The id tells the icon from the banner, since both requests share this
                    // callback.
                    auto* picture = id == game.iconImage ? holder->icon.Get()
                                  : id == game.bannerImage ? holder->banner.Get() : nullptr;
                    if (picture)
                        picture->SetTexture(std::move(texture));
                    return;
                }
        };
        library->GetSprite(game.bannerImage, arrived);
        library->GetSprite(game.iconImage, arrived);
    }
    // Exactly one of the two roots is active: an empty list of games is what brings up the
    // no-internet one.
    if (engine::SceneObject* none = noInternetRoot.Get())
        none->SetActive(games.empty());
    if (engine::SceneObject* some = gamesRoot.Get())
        some->SetActive(!games.empty());
    Object().SetActive(true);
    // Begins transparent, so the previous alpha isn't seen before the first Step.
    if (engine::Panel* group = canvasGroup.Get())
        group->SetAlpha(0);
    if (library)
        library->moreGamesShown.Raise();
}

void TolvoCrossPromo_MoreGames::OnClickGame(const engine::Button* button)
{
    TolvoCrossPromo* library = TolvoCrossPromo::Instance();
    if (!button || !library)
        return;
    for (const TolvoCrossPromo_MoreGames_Template* row : Rows())
        if (row->button.Get() == button) {
            // Copied, so the id raised below stays the clicked game's even if the click handling
            // changes the row.
            const PromoGameData game = row->game.gameData;
            library->OnClickedGame(game);
            library->moreGamesClicked.Raise(game.androidBundleId);
            return;
        }
}

void TolvoCrossPromo_MoreGames::OnClickClose()
{
    // The fade starts here and Step finishes it; the closed event doesn't wait for its end.
    transition.Close(transitionDuration);
    if (TolvoCrossPromo* library = TolvoCrossPromo::Instance())
        library->moreGamesClosed.Raise();
}

// Takes the pictures off the rows so that these no longer hold the textures. The rows and their
// games stay, and the next MoveIn sets pictures again for the rows it fills.
void TolvoCrossPromo_MoreGames::Deactivate()
{
    for (TolvoCrossPromo_MoreGames_Template* row : Rows()) {
        if (auto* banner = row->banner.Get())
            banner->SetTexture(nullptr);
        if (auto* icon = row->icon.Get())
            icon->SetTexture(nullptr);
    }
}

void TolvoCrossPromo_MoreGames::Step(float realSeconds)
{
    transition.Fade(realSeconds, canvasGroup.Get(), Object());
}

void TolvoCrossPromo_MoreGames::ReadFields(engine::FieldReader& f)
{
    Component::ReadFields(f);
    f.Ref("canvasGroup", canvasGroup);
    // The content's key differs from the member's name because template is a reserved word in C++.
    f.Ref("template", rowTemplate);
    f.Ref("noInternetRoot", noInternetRoot);
    f.Ref("gamesRoot", gamesRoot);
    f.Ref("closeButton", closeButton);
}

void TolvoCrossPromo_MoreGames::WriteFields(engine::FieldWriter& f) const
{
    Component::WriteFields(f);
    f.Ref("canvasGroup", canvasGroup);
    f.Ref("template", rowTemplate);
    f.Ref("noInternetRoot", noInternetRoot);
    f.Ref("gamesRoot", gamesRoot);
    f.Ref("closeButton", closeButton);
}

} // namespace TXP
