#include "TestRuntime.h"

#include "services/OfferWallPanel.h"
#include "services/PlaceholderAdvert.h"
#include "services/ServicesComponents.h"

#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

json Child(const json& parent, const std::string& name)
{
    for (const auto& child : parent.value("children", json::array()))
        if (child.value("name", "") == name)
            return child;
    return {};
}

// The object at a path of names below a tree, or null.
json At(json node, const std::string& path)
{
    size_t begin = 0;
    while (!node.is_null() && begin <= path.size()) {
        const size_t end = path.find('/', begin);
        node = Child(node, path.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos)
            break;
        begin = end + 1;
    }
    return node;
}

class VideoAdContent : public TestRuntime {};

} // namespace

// The page lies over every other page, its references reach its nodes and its button reaches the page;
// the gateway stands in "Main".
TEST_F(VideoAdContent, ThePageIsLastWithItsNodesAndTheGatewayStandsInMain)
{
    const json scene = json::parse(engine::Resources::LoadText("scenes/Main").value_or("{}"));
    json menu;
    bool gateway = false;
    for (const auto& object : scene.value("objects", json::array())) {
        menu = object.value("name", "") == "Menu" ? object : menu;
        gateway |= object.value("name", "") == "AdController" && object["components"][0]["type"] == "AdController";
    }
    EXPECT_TRUE(gateway);
    const json pages = Child(menu, "PAGES")["children"];
    ASSERT_FALSE(pages.empty());
    const json page = pages.back();
    ASSERT_EQ(page.value("name", ""), "Page_VideoAd");
    json fields;
    for (const auto& component : page["components"])
        fields = component["type"] == "Page_VideoAd" ? component : fields;
    for (const char* field : {"pivotAdFailure", "labelAdFailureReason", "pivotAdClickthroughBlocker", "pivotAdPlaceholder"})
        EXPECT_FALSE(At(page, fields.value(field, "")).is_null()) << field;
    EXPECT_EQ(fields.value("adController", ""), "/AdController");
    const json ok = At(page, "FAILURE/FRAME/BTN_OK");
    ASSERT_FALSE(ok.is_null());
    EXPECT_EQ(ok["components"][1]["onClick"][0]["message"], "OnAcceptFailure");
    EXPECT_EQ(ok["components"][1]["onClick"][0]["target"], "/Menu/PAGES/Page_VideoAd");
}

// The stand-ins' screens come whole, their buttons wired.
TEST_F(VideoAdContent, TheStandInsScreensInstantiateWired)
{
    game::RegisterServicesComponents();
    engine::SceneObject* advert = engine::Resources::Instantiate("templates/ads/PlaceholderAdvert");
    ASSERT_NE(advert, nullptr);
    auto* placeholder = advert->GetComponent<game::PlaceholderAdvert>();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->labelCountdown);
    EXPECT_TRUE(placeholder->btnClose);

    engine::SceneObject* wall = engine::Resources::Instantiate("templates/ads/OfferWall");
    ASSERT_NE(wall, nullptr);
    auto* panel = wall->GetComponent<game::OfferWallPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->amounts.size(), 3u);
    ASSERT_EQ(panel->offerButtons.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(panel->amounts[i], 0);
        EXPECT_TRUE(panel->offerButtons[i]) << i;
    }
    EXPECT_TRUE(panel->btnClose);
    int earned = 0;
    panel->onOffer = [&earned](int32_t amount) { earned += amount; };
    panel->offerButtons[1]->onClick.Invoke();
    panel->offerButtons[1]->onClick.Invoke();
    EXPECT_EQ(earned, panel->amounts[1]) << "an offer pays once";
}
