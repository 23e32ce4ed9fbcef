#include "core/Utils.h"

#include "TestRuntime.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>

using namespace game;
using engine::Vec2;
using engine::Vec3;

namespace {

class UtilsTest : public TestRuntime {
protected:
    ~UtilsTest() override
    {
        Utils::Reset();
        engine::Device::Reset();
        engine::Random::Reset();
    }
};

} // namespace

TEST_F(UtilsTest, UiScreenUnitsSpanTheHeightWithFixedScale)
{
    for (const Vec2 size : {Vec2(1280, 720), Vec2(1080, 2340)}) {
        engine::Device::SetScreenSize(size);
        EXPECT_EQ(Utils::ScreenToUiScreen(Vec3(size.x / 2, size.y / 2, 4)), Vec3(0, 0, 4));
        EXPECT_FLOAT_EQ(Utils::ScreenToUiScreen(Vec3(0, size.y, 0)).y, 768);
        EXPECT_FLOAT_EQ(Utils::ScreenToUiScreen(Vec3(size.x, 0, 0)).x, 768 * size.x / size.y);
        const Vec3 p(123, 456, 7);
        const Vec3 back = Utils::UiScreenToScreen(Utils::ScreenToUiScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST_F(UtilsTest, FindSearchesDepthFirstBelowTheRoot)
{
    auto& root = engine::SceneObject::Create("Target");
    auto& a = engine::SceneObject::Create("A", &root.GetNode());
    auto& deep = engine::SceneObject::Create("Target", &a.GetNode());
    auto& b = engine::SceneObject::Create("B", &root.GetNode());
    engine::SceneObject::Create("Target", &b.GetNode());
    engine::SceneObject::Create("PIVOT_Head", &b.GetNode());

    EXPECT_EQ(Utils::Find(root.GetNode(), "Target"), &deep.GetNode()) << "the root is skipped; A's subtree comes before B";
    EXPECT_EQ(Utils::Find(root.GetNode(), "Nothing"), nullptr);
    EXPECT_EQ(Utils::FindContains(root.GetNode(), "Head")->Name(), "PIVOT_Head");
    EXPECT_EQ(Utils::FindContains(root.GetNode(), "head"), nullptr) << "case-sensitive";
    EXPECT_EQ(Utils::Find<engine::Component>(root.GetNode(), "A"), nullptr) << "A has no component";

    const int layer = engine::Layers::NameToLayer("UI3D");
    Utils::SetLayerInSubtree(a.GetNode(), layer);
    EXPECT_EQ(a.Layer(), layer);
    EXPECT_EQ(deep.Layer(), layer);
    EXPECT_EQ(b.Layer(), 0);
}

TEST_F(UtilsTest, ThousandsFollowThePlayersCulture)
{
    EXPECT_EQ(Utils::SplitThousands(1234567), "1,234,567") << "invariant culture";
    Utils::SetCulture("en-US");
    EXPECT_EQ(Utils::SplitThousands(1234567), "1,234,567");
    EXPECT_EQ(Utils::SplitThousands(-1500), "-1,500");
    EXPECT_EQ(Utils::SplitThousands(999), "999");
    Utils::SetCulture("de-DE");
    EXPECT_EQ(Utils::SplitThousands(1234567), "1.234.567");
    EXPECT_EQ(Utils::SplitThousands(1000), "1.000");
}

TEST_F(UtilsTest, SecondsAsTimeText)
{
    const std::vector<std::tuple<int, bool, std::string>> cases = {
        {59, false, "0:59"},
        {61, true, "01:01"},
        {61, false, "1:01"},
        {600, false, "10:00"},
        {3601, false, "1:00:01"},
        {3601, true, "1:00:01"},
        {36000, false, "10:00:00"},
    };
    for (const auto& [secs, twoDigits, text] : cases)
        EXPECT_EQ(Utils::SecondsToTimeString(secs, twoDigits), text) << secs;
}

// Byte-wise capitals leave "ä" small and can split a letter's bytes.
TEST_F(UtilsTest, CapitalsOfNonAsciiLetters)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Bay Fog Light", "BAY FOG LIGHT"},
        {"Nebellicht über der Bucht", "NEBELLICHT ÜBER DER BUCHT"},
        {"Glöckner von Köln, Ärger", "GLÖCKNER VON KÖLN, ÄRGER"},
        {"Straße", "STRASSE"},
        {"Île de Ré", "ÎLE DE RÉ"},
        {"", ""},
    };
    for (const auto& [text, upper] : cases)
        EXPECT_EQ(Utils::ToUpper(text), upper) << text;
}

TEST_F(UtilsTest, TimeUntilADateDropsWholeDaysAndSign)
{
    const engine::DateTime now = engine::WallClock::Now();
    EXPECT_EQ(Utils::GetTimeStringUntil(now.AddSeconds(65)), "01:05");
    EXPECT_EQ(Utils::GetTimeStringUntil(now.AddSeconds(59 * 60 + 59.9)), "59:59") << "whole seconds only";
    EXPECT_EQ(Utils::GetTimeStringUntil(now.AddSeconds(3600)), "1:00:00");
    EXPECT_EQ(Utils::GetTimeStringUntil(now.AddSeconds(30.5 * 3600)), "6:30:00") << "the day is dropped";
    EXPECT_EQ(Utils::GetTimeStringUntil(now.AddSeconds(-125)), "02:05") << "no sign";
}

TEST_F(UtilsTest, NumbersParseInTheInvariantCulture)
{
    const std::vector<std::pair<std::string, float>> floats = {
        {"1,234.5", 1234.5f}, {" -2.5 ", -2.5f}, {"2.5-", -2.5f}, {"+.5", 0.5f}, {"7.", 7},
        {"1e5", 9}, {"", 9}, {"abc", 9}, {".", 9}, {"1.2.3", 9}, {"--1", 9}, {"1 2", 9},
    };
    for (const auto& [text, value] : floats)
        EXPECT_FLOAT_EQ(Utils::ParseFloatWithDefault(text, 9), value) << '"' << text << '"';

    const std::vector<std::pair<std::string, int>> ints = {
        {"42", 42}, {" -42\t", -42}, {"+7", 7}, {"", -1}, {"1.0", -1}, {"1,000", -1}, {"+-3", -1}, {"3000000000", -1},
    };
    for (const auto& [text, value] : ints)
        EXPECT_EQ(Utils::ParseIntWithDefault(text, -1), value) << '"' << text << '"';
    EXPECT_EQ(Utils::ParseLongWithDefault("3000000000", -1), 3'000'000'000);
    EXPECT_EQ(Utils::ParseLongWithDefault("x", -1), -1);
}

TEST_F(UtilsTest, CountryCodesOfSystemLanguages)
{
    EXPECT_EQ(Utils::ToCountryCode("German", "en-US"), "de-DE");
    EXPECT_EQ(Utils::ToCountryCode("SerboCroatian", "en-US"), "sr-RS");
    EXPECT_EQ(Utils::ToCountryCode("Unknown", "en-US"), "zz-US");
    EXPECT_EQ(Utils::ToCountryCode("ChineseSimplified", "en-US"), "en-US");
    EXPECT_EQ(Utils::ToCountryCode("ChineseTraditional", "xx"), "xx");
}

TEST_F(UtilsTest, RandomMappingIsAPermutation)
{
    Utils::CreateRandomMapping(0);
    EXPECT_TRUE(Utils::RandomMapping().empty());
    Utils::CreateRandomMapping(1);
    EXPECT_EQ(Utils::RandomMapping(), std::vector<int> {0});

    engine::Random::Seed(7);
    Utils::CreateRandomMapping(20);
    const std::vector<int> first = Utils::RandomMapping();
    std::vector<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(sorted[static_cast<size_t>(i)], i);
    engine::Random::Seed(7);
    Utils::CreateRandomMapping(20);
    EXPECT_EQ(Utils::RandomMapping(), first) << "the seed replays the order";
}

TEST_F(UtilsTest, LineDistanceAndPerpendiculars)
{
    EXPECT_FLOAT_EQ(Utils::GetSignedDistOfPointFromLine(Vec2(0, 0), Vec2(0, 10), Vec2(3, 5)), 3) << "right of travel";
    EXPECT_FLOAT_EQ(Utils::GetSignedDistOfPointFromLine(Vec2(0, 0), Vec2(0, 10), Vec2(-2, 5)), -2);

    Vec3 p1, p2;
    Utils::Get2Perpendicalur(Vec3(0, 0, 1), p1, p2);
    EXPECT_NEAR(engine::math::Dot(p1, Vec3(0, 0, 1)), 0, 1e-6f);
    EXPECT_NEAR(engine::math::Dot(p2, Vec3(0, 0, 1)), 0, 1e-6f);
    EXPECT_NEAR(engine::math::Dot(p1, p2), 0, 1e-6f);
    EXPECT_NEAR(engine::math::Length(p1), 1, 1e-6f);
    Utils::Get2Perpendicalur(Vec3(2, 2, 2), p1, p2);
    EXPECT_EQ(p1, Vec3(0, 0, 0));
    EXPECT_EQ(p2, Vec3(0, 0, 0));
}

TEST_F(UtilsTest, LogErrorIsAWarning)
{
    engine::Log::Capture log;
    Utils::LogError("sheet 'data/cities' line 4: bad value");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "line 4"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(UtilsTest, InterfaceAndGlobePositionsGoThroughTheCameras)
{
    engine::SceneObject& rig = engine::SceneObject::Create("Camera");
    EXPECT_EQ(Utils::GetUiPositionFromWorldPos(Vec3(0, 0, 10)), Vec3(0)) << "no main camera yet";
    engine::Camera& camera = rig.AddComponent<engine::Camera>();
    engine::Camera::SetMain(&camera);
    const Vec3 ahead = Utils::GetUiPositionFromWorldPos(Vec3(0, 0, 10));
    EXPECT_NEAR(ahead.x, 0, 1e-3f);
    EXPECT_NEAR(ahead.y, 0, 1e-3f);
    EXPECT_GT(Utils::GetUiPositionFromWorldPos(Vec3(0, 1, 10)).y, 0) << "above the view axis is up on the screen";

    engine::SceneObject& ui = engine::SceneObject::Create("UI");
    ui.AddComponent<engine::UiRoot>();
    engine::SceneObject& pivot = engine::SceneObject::Create("PIVOT", &ui.GetNode());
    Utils::SetUiPositionOfUiPivot(pivot.GetNode(), Vec3(100, -200, 0));
    const Vec3 back = Utils::GetUiPositionOfUiPivot(pivot.GetNode());
    EXPECT_NEAR(back.x, 100, 1e-2f);
    EXPECT_NEAR(back.y, -200, 1e-2f);
    Utils::SetUiPositionOfUiPivot(pivot.GetNode(), Vec3(0, 0, 0));
    const Vec3 world = Utils::GetWorldPosOfUiPivot(pivot.GetNode());
    EXPECT_NEAR(world.z, camera.NearClip() + 3, 1e-3f) << "three units along the ray, which starts on the near plane";
}

TEST_F(UtilsTest, SubstituteMaterialsSwapsByNameThroughTheSubtree)
{
    const auto oldGlobe = std::make_shared<engine::Material>("Standard", "Globe");
    const auto newGlobe = std::make_shared<engine::Material>("Vertex Color Only", "Globe");
    const auto other = std::make_shared<engine::Material>("Standard", "Sea");
    engine::SceneObject& root = engine::SceneObject::Create("root");
    engine::SceneObject& child = engine::SceneObject::Create("child", &root.GetNode());
    auto& parentRenderer = root.AddComponent<engine::MeshRenderer>();
    auto& childRenderer = child.AddComponent<engine::MeshRenderer>();
    parentRenderer.SetSharedMaterial(other);
    childRenderer.SetSharedMaterial(oldGlobe);
    Utils::SubstituteMaterials(root.GetNode(), {newGlobe});
    EXPECT_EQ(parentRenderer.SharedMaterial(), other);
    EXPECT_EQ(childRenderer.SharedMaterial(), newGlobe);

    Utils::SetMaterialInSubtree(root.GetNode(), other);
    EXPECT_EQ(childRenderer.SharedMaterial(), other);
}

TEST_F(UtilsTest, SetLabelIntLeavesAnEqualNumberAlone)
{
    engine::Label& label = engine::SceneObject::Create("label").AddComponent<engine::Label>();
    label.SetText("012");
    Utils::SetLabelInt(label, 12);
    EXPECT_EQ(label.Text(), "012");
    Utils::SetLabelInt(label, 13);
    EXPECT_EQ(label.Text(), "13");
    label.SetText("none");
    Utils::SetLabelInt(label, 0);
    EXPECT_EQ(label.Text(), "none") << "a text that is no number reads as 0";
}
