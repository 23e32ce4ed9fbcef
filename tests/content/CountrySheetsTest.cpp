#include "TestRuntime.h"

#include "world/CountryController.h"

#include "core/SheetReader.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"

#include <set>
#include <string>

using namespace game;

namespace {

// The shipped country and currency sheets, read by the controller as the game reads them.
class CountrySheets : public TestRuntime {
protected:
    CountrySheets()
    {
        controller = &engine::SceneObject::Create("Countries").AddComponent<CountryController>();
        engine::Log::Capture log;
        Step();
        for (const auto& line : log.Lines())
            ADD_FAILURE() << line.text;
    }

    ~CountrySheets() override
    {
        runtime.reset();
        CountryController::Reset();
    }

    CountryController* controller = nullptr;
};

} // namespace

TEST_F(CountrySheets, EveryCountryOfTheCitiesSheetHasItsFacts)
{
    auto cities = SheetReader::Open("data/cities");
    ASSERT_TRUE(cities);
    std::set<std::string> missing, moneyless;
    while (cities->ReadRowBeforeStopMarker(0)) {
        if (cities->Cell(7).empty())
            continue; // a place in no country
        const Country* country = controller->FindCountryByName(cities->Cell(7));
        if (!country)
            missing.emplace(cities->Cell(7));
        // Without one its cities ask no currency question (the CFA francs' countries among them);
        // Antarctica alone has no money of its own.
        else if (!country->currency && country->code != "AQ")
            moneyless.emplace(country->name);
    }
    EXPECT_TRUE(missing.empty()) << "missing, first: " << (missing.empty() ? "" : *missing.begin());
    EXPECT_TRUE(moneyless.empty()) << "no currency, first: " << (moneyless.empty() ? "" : *moneyless.begin());
}

TEST_F(CountrySheets, CountriesAreUniqueAndTheirCurrenciesExist)
{
    ASSERT_GE(controller->listCountries.size(), 200u);
    ASSERT_GE(controller->listCurrencies.size(), 100u);
    std::set<std::string> names, codes;
    auto sheet = SheetReader::Open(CountryController::CountrySheetPath);
    ASSERT_TRUE(sheet);
    for (const Country& country : controller->listCountries) {
        EXPECT_TRUE(names.insert(country.name).second) << country.name;
        EXPECT_TRUE(codes.insert(country.code).second) << country.code;
        ASSERT_TRUE(sheet->ReadRow());
        // A code the currencies sheet lacks would leave the country without its currency unseen.
        const auto iso = sheet->Cell(static_cast<size_t>(CountryController::InfoField::CURRENCY));
        EXPECT_EQ(!iso.empty(), country.currency != nullptr) << country.name << ": " << iso;
    }
    std::set<std::string> isos;
    for (const Currency& currency : controller->listCurrencies) {
        EXPECT_TRUE(isos.insert(currency.iso).second) << currency.iso;
        EXPECT_EQ(currency.iso.size(), 3u) << currency.iso;
        EXPECT_FALSE(currency.family.empty()) << currency.iso;
    }
}
