#include "engine/scene/Resources.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

nlohmann::json MainObject(const std::string& name)
{
    const auto text = engine::Resources::LoadText("scenes/Main");
    EXPECT_TRUE(text);
    for (const auto& object : nlohmann::json::parse(text.value_or("{}")).value("objects", nlohmann::json::array()))
        if (object.value("name", "") == name)
            return object;
    return {};
}

} // namespace

// A period of 0 would let no token regenerate, a cap of 0 would stop it before it starts.
TEST(StatusBarContent, TheShippedSettingsRegenerateTokens)
{
    const auto settings = MainObject("GameSettings")["components"][0];
    EXPECT_GT(settings.value("tokenRegenerateSeconds", 0), 0);
    EXPECT_GT(settings.value("tokenRegenerateCap", 0), 0);
    EXPECT_GT(settings.value("tokenFromStart", 0), 0);
}
