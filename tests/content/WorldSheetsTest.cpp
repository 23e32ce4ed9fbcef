#include "core/SheetReader.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// The region names in index order: the scene's region objects and every sheet use them.
const std::vector<std::string> RegionNames = {"North Africa", "Antarctica", "Russia", "Australia",
    "Central America", "Europe", "Middle East", "USA", "Andes", "Arctic", "South East Asia", "South Africa",
    "Canada", "Amazonas", "Patagonia", "West Africa", "East Africa", "South Asia", "East Asia", "Madagascar",
    "Caribbean", "New Zealand", "Alaska", "Hawaii", "Galapagos"};

struct Sheet {
    std::vector<std::string> header;
    Rows rows;
};

Sheet Load(std::string_view path)
{
    engine::Log::Capture log;
    Sheet sheet;
    auto reader = game::SheetReader::Open(path);
    if (!reader) {
        ADD_FAILURE() << path << " does not open";
        return sheet;
    }
    sheet.header = reader->CopyRow();
    while (reader->ReadRow())
        sheet.rows.push_back(reader->CopyRow());
    for (const auto& line : log.Lines())
        ADD_FAILURE() << line.text;
    return sheet;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool ParseNumber(std::string_view text, double& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The sheets as the game reads them, loaded once; cities by lower-case name (the game finds them ignoring case).
class WorldSheets : public ::testing::Test {
protected:
    static const Sheet& Regions()
    {
        static const Sheet sheet = Load("data/regions");
        return sheet;
    }

    static const Sheet& Cities()
    {
        static const Sheet sheet = Load("data/cities");
        return sheet;
    }

    static const Sheet& Connections()
    {
        static const Sheet sheet = Load("data/connections");
        return sheet;
    }

    static std::map<std::string, std::vector<std::string>> CitiesByName()
    {
        std::map<std::string, std::vector<std::string>> byName;
        for (const auto& row : Cities().rows)
            byName[Lower(row[0])] = row;
        return byName;
    }

    // Every city reached from the start city over the connections, the locked ones only when asked.
    static std::set<std::string> ReachedFrom(const std::string& start, bool withLocked)
    {
        std::map<std::string, std::vector<std::string>> links;
        for (const auto& row : Connections().rows)
            if (withLocked || row.size() < 4 || row[3].empty()) {
                links[Lower(row[0])].push_back(Lower(row[1]));
                links[Lower(row[1])].push_back(Lower(row[0]));
            }
        std::set<std::string> reached {Lower(start)};
        std::vector<std::string> queue {Lower(start)};
        for (size_t i = 0; i < queue.size(); ++i)
            for (const auto& other : links[queue[i]])
                if (reached.insert(other).second)
                    queue.push_back(other);
        return reached;
    }
};

} // namespace

TEST_F(WorldSheets, HeadersNameTheColumnsTheLoadersRead)
{
    // A byte-order mark would glue itself to the first header cell.
    EXPECT_EQ(Regions().header, (std::vector<std::string> {"name", "characters", "continent"}));
    ASSERT_EQ(Cities().header.size(), 9u);
    EXPECT_EQ(Cities().header[0], "name");
    EXPECT_EQ(Cities().header[1], "region");
    EXPECT_EQ(Cities().header[3], "altitude");
    EXPECT_EQ(Cities().header[4], "rounds");
    EXPECT_EQ(Cities().header[7], "country");
    EXPECT_EQ(Cities().header[8], "gps");
    EXPECT_EQ(Connections().header, (std::vector<std::string> {"city1", "city2", "km", "gems"}));
}

TEST_F(WorldSheets, RegionsAreTheTwentyFiveInIndexOrder)
{
    std::vector<std::string> names;
    for (const auto& row : Regions().rows) {
        ASSERT_GE(row.size(), 2u);
        names.push_back(row[0]);
        double count = 0;
        EXPECT_TRUE(ParseNumber(row[1], count) && count >= 1) << row[0] << ": " << row[1];
    }
    EXPECT_EQ(names, RegionNames);
}

TEST_F(WorldSheets, EveryCityRowIsWhole)
{
    EXPECT_GE(Cities().rows.size(), 200u);
    std::set<std::string> names;
    std::set<std::string> regionsWithCities;
    for (const auto& row : Cities().rows) {
        ASSERT_EQ(row.size(), 9u) << row[0];
        const std::string& name = row[0];
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find_first_of(",:\n"), std::string::npos) << name;
        EXPECT_TRUE(name.front() != ' ' && name.back() != ' ') << name;
        EXPECT_FALSE(game::SheetReader::IsStopMarker(name)) << name;
        EXPECT_TRUE(names.insert(Lower(name)).second) << "twice: " << name;
        EXPECT_EQ(std::count(RegionNames.begin(), RegionNames.end(), row[1]), 1) << name << ": " << row[1];
        regionsWithCities.insert(row[1]);
        EXPECT_EQ(row[7].empty(), row[2].empty()) << name << ": a place in no country has no code either";
        double rounds = 0;
        EXPECT_TRUE(ParseNumber(row[4], rounds) && rounds >= 1) << name;

        const std::string& gps = row[8];
        const size_t blank = gps.find(' ');
        double latitude = 100;
        double longitude = 200;
        ASSERT_NE(blank, std::string::npos) << name << ": " << gps;
        EXPECT_TRUE(ParseNumber(std::string_view(gps).substr(0, blank), latitude)) << name << ": " << gps;
        EXPECT_TRUE(ParseNumber(std::string_view(gps).substr(blank + 1), longitude)) << name << ": " << gps;
        EXPECT_TRUE(latitude >= -90 && latitude <= 90) << name << ": " << gps;
        EXPECT_TRUE(longitude >= -180 && longitude <= 180) << name << ": " << gps;
    }
    EXPECT_EQ(regionsWithCities.size(), RegionNames.size());
    const auto byName = CitiesByName();
    ASSERT_TRUE(byName.count("denver"));
    EXPECT_EQ(byName.at("denver")[1], "USA");
    EXPECT_GE(std::count_if(Cities().rows.begin(), Cities().rows.end(), [](const auto& row) { return row[1] == "USA"; }), 15);
}

TEST_F(WorldSheets, ConnectionsJoinTwoDifferentCitiesOnce)
{
    const auto byName = CitiesByName();
    std::set<std::pair<std::string, std::string>> pairs;
    int locked = 0;
    for (const auto& row : Connections().rows) {
        ASSERT_GE(row.size(), 2u);
        const std::string a = Lower(row[0]);
        const std::string b = Lower(row[1]);
        EXPECT_TRUE(byName.count(a)) << "no city " << row[0];
        EXPECT_TRUE(byName.count(b)) << "no city " << row[1];
        EXPECT_NE(a, b);
        EXPECT_TRUE(pairs.insert(std::minmax(a, b)).second) << "twice: " << row[0] << " - " << row[1];
        if (row.size() > 3 && !row[3].empty()) {
            double gems = 0;
            EXPECT_TRUE(ParseNumber(row[3], gems) && gems > 0) << row[0] << " - " << row[1] << ": " << row[3];
            ++locked;
        }
    }
    EXPECT_GT(locked, 0);
}

TEST_F(WorldSheets, EveryCityIsReachedFromTheStartCityWithoutBuyingALine)
{
    const auto reached = ReachedFrom("Denver", false);
    for (const auto& row : Cities().rows)
        EXPECT_TRUE(reached.count(Lower(row[0]))) << row[0] << " cannot be reached from Denver";
}

TEST_F(WorldSheets, EveryCityAndRegionHasALabel)
{
    const Sheet translation = Load("data/translation");
    std::map<std::string, std::vector<std::string>> rows;
    for (const auto& row : translation.rows)
        rows[row[0]] = row;
    std::vector<std::string> keys = RegionNames;
    for (const auto& row : Cities().rows)
        keys.push_back(row[0]);
    for (const auto& key : keys) {
        ASSERT_TRUE(rows.count(key)) << "no label for " << key;
        EXPECT_EQ(rows[key].size(), 3u) << key;
        EXPECT_FALSE(rows[key].back().empty()) << key;
    }
}
