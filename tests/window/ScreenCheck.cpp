/*
 * Finds visible faults on the current screen by measuring what the widgets draw and comparing it
 * with the screen's edges, the panels behind, the widgets above and the game state. DrawnWidgets
 * turns each UiRoot into a list of ink rectangles in draw order, and the checks read a position in
 * that list as depth: earlier entries lie under, later ones above. TextFaults walks these lists
 * and keeps the labels of all roots for one search for doubled messages. LetterboxFaults also
 * reads the pixels of the picture, and Faults joins the results into one list of lines.
 */
#include "ScreenCheck.h"

#include "core/GameState.h"
#include "progression/Page_GameState.h"

#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiTexture.h"
#include "engine/ui/Widget.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>

using engine::UiRect;
using engine::Vec2;
using engine::Widget;

namespace {

// Pixels a text may stand past its panel's edge: anti-aliased ink, rounding.
constexpr float Slack = 3;
// Part of a text's ink box another widget may cover before the text counts as hidden under it.
constexpr float CoveredShare = 0.15f;

// The pointer is borrowed from the widget tree, so a Drawn is only good while that tree stays as
// it was when the list was made.
struct Drawn {
    const Widget* widget = nullptr;
    UiRect rect; // screen pixels
};

UiRect Screen()
{
    // Asked anew on each call, so a window of another size is measured by its own edges.
    const Vec2 size = engine::Device::ScreenSize();
    return {{0, 0}, size};
}

// The screen rectangle around what the widget draws; none when it draws nothing.
std::optional<UiRect> InkRect(const engine::UiRoot& root, const Widget& widget)
{
    const auto quads = widget.Quads();
    if (quads.empty())
        return std::nullopt;
    const engine::Node& node = widget.GetNode();
    UiRect rect;
    // The first corner sets both min and max, so the starting value of rect never enters the
    // bounds.
    bool first = true;
    for (const auto& quad : quads)
        for (const Vec2 corner : quad.position) {
            const Vec2 p = root.WorldToScreen(node.TransformPoint({corner.x, corner.y, 0}));
            if (first)
                rect = {p, p};
            else
                rect.Encapsulate(p);
            first = false;
        }
    // What a clipping panel cuts away is not drawn.
    for (const engine::Node* up = &node; up; up = up->Parent())
        if (const auto* panel = up->Object().GetComponent<engine::Panel>(); panel && panel->Clipping()) {
            // The walk starts at the widget's own node and goes on to the top, so nested clipping
            // panels each cut the rectangle further.
            UiRect clip;
            bool start = true;
            for (const engine::Vec3 corner : panel->WorldCorners()) {
                const Vec2 p = root.WorldToScreen(corner);
                if (start)
                    clip = {p, p};
                else
                    clip.Encapsulate(p);
                start = false;
            }
            // Ink wholly outside the clip leaves min beyond max: ink from 0 to 50 under a clip
            // from 80 to 100 gives min 80 and max 50. The negative width is caught by the test
            // below.
            rect = {glm::max(rect.min, clip.min), glm::min(rect.max, clip.max)};
        }
    if (rect.Width() <= 0 || rect.Height() <= 0)
        return std::nullopt;
    return rect;
}

// The shared area in square pixels. Rectangles that merely touch share 0, and the sign test keeps
// two negative sides from multiplying into a positive area.
float Overlap(const UiRect& a, const UiRect& b)
{
    const float w = std::min(a.max.x, b.max.x) - std::max(a.min.x, b.min.x);
    const float h = std::min(a.max.y, b.max.y) - std::max(a.min.y, b.min.y);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const UiRect& inner, const UiRect& outer)
{
    return inner.min.x >= outer.min.x - Slack && inner.min.y >= outer.min.y - Slack &&
        inner.max.x <= outer.max.x + Slack && inner.max.y <= outer.max.y + Slack;
}

// A backdrop over the whole screen (a card's dimmed ground, a full-screen fade) frames everything.
bool CoversScreen(const UiRect& rect)
{
    // One pixel of tolerance on each side lets a backdrop with a rounded edge still count as
    // covering the screen.
    const UiRect screen = Screen();
    return rect.min.x <= screen.min.x + 1 && rect.min.y <= screen.min.y + 1 && rect.max.x >= screen.max.x - 1 &&
        rect.max.y >= screen.max.y - 1;
}

bool IsPicture(const Widget& widget)
{
    return dynamic_cast<const engine::Sprite*>(&widget) || dynamic_cast<const engine::UiTexture*>(&widget);
}

std::string NameOf(const Widget& widget) { return widget.GetNode().Path(); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::vector<Drawn> DrawnWidgets(const engine::UiRoot& root)
{
    std::vector<Drawn> drawn;
    // DrawOrder is kept as it comes, because PanelOf and CheckLabel take a later index to mean
    // drawn on top. Widgets at an alpha of 0.3 or less are treated as unseen, so they neither have
    // faults nor hide other text.
    for (const Widget* widget : root.DrawOrder())
        if (widget->FinalAlpha() > 0.3f)
            if (const auto rect = InkRect(root, *widget))
                drawn.push_back({widget, *rect});
    return drawn;
}

// The panel a label is read on: the topmost picture drawn before it under the label's own point.
const Drawn* PanelOf(const std::vector<Drawn>& drawn, size_t label, Vec2 point)
{
    // The index is unsigned, so it is tested before it is lowered: the loop visits label - 1 down
    // to 0, and a label at index 0 has nothing under it.
    for (size_t k = label; k-- > 0;) {
        const Drawn& under = drawn[k];
        // Screen-wide backdrops are passed over, otherwise a label on a dimmed ground would be
        // measured against the whole screen instead of its card.
        if (IsPicture(*under.widget) && !CoversScreen(under.rect) && under.rect.Contains(point))
            return &under;
    }
    return nullptr;
}

// A copy of the text drawn a few pixels off under it, in its own colour, is its shadow.
bool IsShadowOf(const engine::Label& label, const UiRect& text, const Drawn& above)
{
    const auto* copy = dynamic_cast<const engine::Label*>(above.widget);
    constexpr float Offset = 12;
    return copy && copy->Text() == label.Text() && glm::length(above.rect.Center() - text.Center()) < Offset;
}

void CheckLabel(const engine::UiRoot& root, const std::vector<Drawn>& drawn, size_t index,
    std::vector<std::string>& faults)
{
    // The cast is unchecked, so the caller must already know that the widget at this index is a
    // Label, as TextFaults does.
    const auto& label = static_cast<const engine::Label&>(*drawn[index].widget);
    const UiRect& text = drawn[index].rect;
    const std::string name = NameOf(label) + " " + Quoted(label.Text());
    // A word whose translation equals its key is not reported, since key and translation cannot be
    // told apart on screen.
    if (engine::Localization::HasKey(label.Text()) && engine::Localization::Get(label.Text()) != label.Text())
        faults.push_back(name + " shows its translation key");
    // Wholly away it is not shown (a bar slid off); part in sight, it is cut.
    if (Overlap(text, Screen()) == 0)
        return;
    if (!Inside(text, Screen()))
        faults.push_back(name + " runs off the screen");
    // The panel is looked up under the node's position, not the middle of the ink, so text that
    // has grown far to one side is still measured against the panel its node stands on.
    const Vec2 point = root.WorldToScreen(label.GetNode().Position());
    if (const Drawn* panel = PanelOf(drawn, index, point); panel && !Inside(text, panel->rect))
        faults.push_back(name + " runs past its panel " + NameOf(*panel->widget));
    // Only entries after the label can hide it. Backdrops, the label's own children and its shadow
    // twin are no cover.
    for (size_t k = index + 1; k < drawn.size(); ++k) {
        const Drawn& above = drawn[k];
        if (CoversScreen(above.rect) || above.widget->GetNode().IsChildOf(label.GetNode()) ||
            IsShadowOf(label, text, above))
            continue;
        // Each widget above is weighed alone and shares are not added up. Text of 200 by 20 pixels
        // has 4000, so a single widget must cover more than 600 to be reported.
        if (Overlap(text, above.rect) > CoveredShare * text.Width() * text.Height())
            faults.push_back(name + " lies under " + NameOf(*above.widget));
    }
}

// A button half past the screen's edge cannot be read or reached whole; wholly away, it is parked.
void CheckButton(const Drawn& drawn, std::vector<std::string>& faults)
{
    // The picture and the Button component must sit on the same node; a label inside a button is
    // left to CheckLabel.
    if (!IsPicture(*drawn.widget) || !drawn.widget->GetNode().Object().GetComponent<engine::Button>())
        return;
    if (Overlap(drawn.rect, Screen()) > 0 && !Inside(drawn.rect, Screen()))
        faults.push_back("the button " + NameOf(*drawn.widget) + " runs off the screen");
}

bool Shown(const Widget* widget) { return widget && widget->IsVisible(); }

void CheckCounter(const engine::Label* label, int value, std::string_view what, std::vector<std::string>& faults)
{
    // A counter that is missing or hidden has nothing to disagree with, so it passes.
    if (!Shown(label))
        return;
    // The label must hold the bare decimal number: for 1200 the text "1200" passes and "1,200" is
    // reported.
    if (label->Text() != std::to_string(value))
        faults.push_back(std::string(what) + " reads " + Quoted(label->Text()) + " but the game holds " +
            std::to_string(value));
    const engine::UiRoot* root = label->GetRoot();
    // Without a root there is no way to screen pixels, so the place is not checked. It also counts
    // only while the bar is shown, as a bar slid away takes its counters off the screen.
    const auto ink = root ? InkRect(*root, *label) : std::nullopt;
    if (game::Page_GameState::IsGameStateShown() && ink && !Inside(*ink, Screen()))
        faults.push_back(std::string(what) + " stands outside the screen while the bar shows");
}

} // namespace

// The same words on two labels at once, other than a text and its shadow, read as one message doubled.
void CheckTwice(const std::vector<Drawn>& labels, std::vector<std::string>& faults)
{
    // At least one letter is needed, so two counters that both read 12 are no doubled message. The
    // unsigned char matters because isalpha is undefined for negative values, which bytes of UTF-8
    // text can be.
    const auto words = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
    };
    // Each pair is looked at once, so two equal labels give one line and three give three.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t k = i + 1; k < labels.size(); ++k) {
            const auto& a = static_cast<const engine::Label&>(*labels[i].widget);
            const auto& b = static_cast<const engine::Label&>(*labels[k].widget);
            if (a.Text() == b.Text() && words(a.Text()) && !IsShadowOf(a, labels[i].rect, labels[k]) &&
                Overlap(labels[i].rect, Screen()) > 0 && Overlap(labels[k].rect, Screen()) > 0)
                faults.push_back(NameOf(a) + " and " + NameOf(b) + " both show " + Quoted(a.Text()));
        }
}

std::vector<std::string> ScreenCheck::TextFaults()
{
    std::vector<std::string> faults;
    std::vector<Drawn> labels;
    for (const engine::UiRoot* root : engine::UiRoot::Roots()) {
        const std::vector<Drawn> drawn = DrawnWidgets(*root);
        for (size_t k = 0; k < drawn.size(); ++k)
            if (dynamic_cast<const engine::Label*>(drawn[k].widget)) {
                CheckLabel(*root, drawn, k, faults);
                // Collected across the roots, so the same message on two different roots is found
                // as well.
                labels.push_back(drawn[k]);
            } else {
                CheckButton(drawn[k], faults);
            }
    }
    CheckTwice(labels, faults);
    return faults;
}

std::vector<std::string> ScreenCheck::LetterboxFaults(const engine::Image& picture)
{
    std::vector<std::string> faults;
    for (const engine::UiRoot* root : engine::UiRoot::Roots())
        for (const Drawn& drawn : DrawnWidgets(*root)) {
            const engine::Node* bar = &drawn.widget->GetNode();
            const engine::Node* blinds = bar->Parent();
            // Bars are known by their parent's name, and one parked outside the screen is no
            // fault.
            if (blinds && blinds->Object().Name() == "BLINDS" && Overlap(drawn.rect, Screen()) > 0)
                faults.push_back("the letterbox bar " + NameOf(*drawn.widget) + " shows");
        }
    // The picture: black rows right across the top and the bottom edge.
    const auto blackRow = [&](int y) {
        // Every fourth pixel is enough to tell a bar from a scene, and a single pixel brighter
        // than 8 in some channel clears the row.
        for (int x = 0; x < picture.Width(); x += 4) {
            const engine::Rgba8 p = picture.At(x, y);
            if (p.r > 8 || p.g > 8 || p.b > 8)
                return false;
        }
        return true;
    };
    // The rows lie a twentieth of the height inside the edges: 36 and 683 for a height of 720.
    // Both must be black, so a dark sky along one edge alone is not taken for a letterbox.
    const int depth = std::max(1, picture.Height() / 20);
    if (picture.Width() > 0 && blackRow(depth) && blackRow(picture.Height() - 1 - depth))
        faults.push_back("the picture has black bars at the top and the bottom");
    return faults;
}

std::vector<std::string> ScreenCheck::CounterFaults()
{
    std::vector<std::string> faults;
    using game::GameState;
    using game::Page_GameState;
    CheckCounter(Page_GameState::labelMoney.Get(), GameState::GetMoney(), "the coin counter", faults);
    CheckCounter(Page_GameState::labelGems.Get(), GameState::GetNumGems(), "the gem counter", faults);
    // The token counter belongs to the page's instance, unlike the two static labels above, so it
    // can only be read once the page exists.
    if (Page_GameState::instance)
        CheckCounter(Page_GameState::instance->labelQuestions.Get(), GameState::GetNumTokens(), "the token counter",
            faults);
    return faults;
}

std::vector<std::string> ScreenCheck::Faults(const engine::Image& picture, Allow allow)
{
    std::vector<std::string> faults = TextFaults();
    if (!allow.letterbox) {
        const auto bars = LetterboxFaults(picture);
        faults.insert(faults.end(), bars.begin(), bars.end());
    }
    const auto counters = CounterFaults();
    faults.insert(faults.end(), counters.begin(), counters.end());
    return faults;
}

std::string ScreenCheck::Lines(const std::vector<std::string>& faults)
{
    std::string lines;
    // Each fault ends in a line break, and an empty list gives an empty string.
    for (const std::string& fault : faults)
        lines += fault + "\n";
    return lines;
}
