/*
 * Puts a shipped question on the card and checks that its mosaic and the coin stacks are drawn
 * over it. The question is taken from the city's sheet, the menu is switched to the question page
 * and the page is then prepared with it. After the shot, positions of live nodes are turned into
 * screen points, and the pixels there are tested for the expected colours.
 */
#include "ShippedWindow.h"

#include "quiz/Page_Question.h"
#include "quiz/QuestionSheet.h"

#include "world/City.h"
#include "world/CityController.h"

#include "engine/animation/Animation.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiRoot.h"

#include <filesystem>

using namespace game;

namespace {

class QuestionCardWindow : public ShippedWindow {
protected:
    static constexpr int ShotFrame = 150;
};

// Goes through the interface root, not the globe's camera, because the card's nodes lie in the
// interface plane.
engine::Vec2 ScreenOf(const engine::Node& node) { return engine::UiRoot::Main()->WorldToScreen(node.Position()); }

} // namespace

TEST_F(QuestionCardWindow, APolyQuestionShowsItsMosaicAndTheStacksOverTheCard)
{
    const std::filesystem::path shot = std::filesystem::path(GLOBETRAIL_SHOT_DIR) / "window_question_card.png";
    engine::Log::Capture log;
    StartInWindow(shot, ShotFrame);
    ASSERT_TRUE(Loader::isReady);
    ASSERT_FALSE(CityController::listCities.empty());

    // Cairo's first shipped question: its map under the mosaic.
    City* cairo = CityController::FindCityByName("Cairo");
    ASSERT_NE(cairo, nullptr);
    QuestionSheet& sheet = QuestionSheet::LoadSheet("Cairo", cairo, "");
    ASSERT_FALSE(sheet.listQuestions.empty());
    // A reference into the sheet's own list, so the source set below changes the question that the
    // page receives.
    Question& question = sheet.listQuestions.front();
    ASSERT_EQ(question.blurMode, Question::BlurMode::POLY);
    question.source = Question::Source::CITY;
    Menu::SetState(Menu::State::Question);
    Page_Question::PrepareQuestion(question, nullptr);
    while (frames < ShotFrame)
        Frame();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

    Page_Question* page = Page_Question::instance;
    ASSERT_NE(page, nullptr);
    engine::SceneObject* overlay = page->pivotImageOverlay.Get();
    ASSERT_TRUE(overlay && overlay->ActiveInHierarchy());
    const auto& mesh = overlay->GetComponent<engine::MeshRenderer>()->SharedMesh();
    ASSERT_TRUE(mesh);
    EXPECT_GT(mesh->VertexCount(), 2000u);

    const auto image = Screenshot(shot);
    ASSERT_TRUE(image);
    // The sampling offsets below are in pixels and At is called without a bounds check, so the
    // picture's size is pinned first.
    ASSERT_EQ(image->Width(), 1280);
    ASSERT_EQ(image->Height(), 720);
    // The mosaic covers the picture, drawn by the 3D interface camera after the card: the map's blue sea
    // and orange country in flat triangles, colours the dimmed card and globe do not have.
    const engine::Vec2 picture = ScreenOf(overlay->GetNode().Parent()->Parent()->Object().GetNode());
    int sea = 0, country = 0;
    // Every third pixel of a 360 by 180 area is read, 121 by 61 or 7381 samples, so each colour
    // needs only about 3 percent of them.
    for (int y = int(picture.y) - 90; y <= int(picture.y) + 90; y += 3)
        for (int x = int(picture.x) - 180; x <= int(picture.x) + 180; x += 3) {
            const engine::Rgba8 p = image->At(x, y);
            // Blue must be strong and also well above red, which keeps out white and grey: (220,
            // 220, 220) is bright enough but has no lead over red.
            sea += p.b > 150 && p.b > p.r + 60;
            country += p.r > 200 && p.g > 120 && p.g < 200 && p.b < 120;
        }
    EXPECT_GT(sea, 200);
    EXPECT_GT(country, 200);
    // A gold coin stands on the first stack.
    const engine::Node* stack = page->animCoins[0]->GetNode().Find("OFFSET");
    ASSERT_NE(stack, nullptr);
    const engine::Vec2 coin = ScreenOf(*stack);
    const engine::Rgba8 gold = image->At(int(coin.x), int(coin.y));
    // Gold is told by red leading blue by more than 60, with a low floor of 120 so that a shaded
    // part of the coin still passes.
    EXPECT_TRUE(gold.r > 120 && gold.r > gold.b + 60) << int(gold.r) << " " << int(gold.g) << " " << int(gold.b);
}
