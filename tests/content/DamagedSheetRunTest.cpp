/*
 * Starts the shipped game once for each pairing of a CSV sheet with a kind of damage, and expects
 * an error naming that sheet while the start still finishes. The cases are gathered from the
 * content folder itself, so a new sheet joins the run without an edit here. For each case the
 * fixture builds a private content root inside the test's data folder, and the test points the
 * resources at it before any game component is registered.
 */
#include "LinkedContent.h"
#include "ShippedGame.h"
#include "TestRuntime.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Emptied leaves a file of zero bytes, while Removed leaves no file at all, so opening and parsing
// fail separately.
enum class Damage { CutInHalf, Emptied, Removed };

struct DamagedSheet {
    std::string sheet; // relative to the content folder
    Damage damage;
};

const char* Name(Damage damage);

// GoogleTest finds this by its name and argument type, and prints a failing case as, say,
// "data/cities.csv cut".
void PrintTo(const DamagedSheet& damaged, std::ostream* out) { *out << damaged.sheet << " " << Name(damaged.damage); }

const char* Name(Damage damage)
{
    switch (damage) {
    case Damage::CutInHalf: return "cut";
    case Damage::Emptied: return "emptied";
    case Damage::Removed: return "removed";
    }
    return "";
}

// Every sheet the start reads, each damaged in each way.
std::vector<DamagedSheet> DamagedSheets()
{
    std::vector<DamagedSheet> cases;
    const fs::path content = GLOBETRAIL_CONTENT_DIR;
    std::vector<fs::path> sheets;
    // Neither folder is searched recursively, so a sheet in a deeper folder gets no case.
    for (const fs::path& folder : {content, content / "data"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".csv")
                sheets.push_back(fs::relative(entry.path(), content));
    // Directory iteration has no set order; sorting keeps the order of the cases the same from run
    // to run.
    std::sort(sheets.begin(), sheets.end());
    for (const fs::path& sheet : sheets)
        for (Damage damage : {Damage::CutInHalf, Damage::Emptied, Damage::Removed})
            cases.push_back({sheet.generic_string(), damage});
    return cases;
}

// The shipped game started to its title page over a content folder that is the shipped one, linked entry by
// entry, but for the one damaged sheet.
class DamagedSheetRun : public TestRuntime, public ::testing::WithParamInterface<DamagedSheet> {
protected:
    ~DamagedSheetRun() override
    {
        runtime.reset();
        ResetGameStatics();
    }

    fs::path Copy(const DamagedSheet& damaged) const
    {
        const fs::path shipped = GLOBETRAIL_CONTENT_DIR;
        const fs::path root = dataFolder / "content";
        LinkAllBut(shipped, root, fs::path(damaged.sheet).parent_path());
        const fs::path parent = fs::path(damaged.sheet).parent_path();
        // The damaged sheet must have no link in the copy before anything is written there, or the
        // write could reach the shipped file. A sheet at the top has its link removed; one in a
        // folder is left out when that folder is linked.
        if (parent.empty())
            fs::remove(root / damaged.sheet);
        else
            LinkAllBut(shipped / parent, root / parent, fs::path(damaged.sheet).filename());
        const std::string bytes = engine::FileSystem::ReadAllBytes(shipped / damaged.sheet).value_or("");
        if (damaged.damage == Damage::CutInHalf) {
            // A cut at a line end, or in a row's last column, leaves a whole, shorter sheet: the row at the
            // middle loses its last column.
            size_t half = bytes.size() / 2;
            // With "a,b\nc,d\n" the half is 4, the row starts at 4 and its last comma is at 5, so
            // "a,b\nc" is kept. Without a newline before the half, npos + 1 wraps to 0, the start
            // of the file.
            const size_t rowStart = half > 0 ? bytes.rfind('\n', half - 1) + 1 : 0;
            const size_t lastComma = bytes.rfind(',', bytes.find('\n', half));
            if (lastComma != std::string::npos && lastComma >= rowStart)
                half = lastComma;
            EXPECT_TRUE(engine::FileSystem::WriteAllText(root / damaged.sheet, bytes.substr(0, half)));
        }
        if (damaged.damage == Damage::Emptied) {
            EXPECT_TRUE(engine::FileSystem::WriteAllText(root / damaged.sheet, ""));
        }
        return root;
    }
};

} // namespace

TEST_P(DamagedSheetRun, EachDamagedSheetIsAnErrorNamingItAndTheGameGoesOn)
{
    const DamagedSheet& damaged = GetParam();
    engine::Resources::SetContentRoot(Copy(damaged));
    engine::Log::Capture log;
    RegisterGameComponents();
    ASSERT_TRUE(StartShippedGame(Runtime().Scenes()));
    // The frame limit ends a start that hangs, and the last expectation then reports it.
    for (int frame = 0; frame < 600 && !game::Loader::isReady; ++frame)
        Step();
    Step(30);

    const std::string resource = fs::path(damaged.sheet).replace_extension().generic_string();
    const auto named = std::count_if(log.Lines().begin(), log.Lines().end(), [&](const auto& line) {
        return line.level == engine::LogLevel::Error && line.text.find(resource) != std::string::npos;
    });
    EXPECT_GE(named, 1) << damaged.sheet << " " << Name(damaged.damage);
    EXPECT_TRUE(game::Loader::isReady) << "the game goes on to its title page";
}

INSTANTIATE_TEST_SUITE_P(ShippedSheets, DamagedSheetRun, ::testing::ValuesIn(DamagedSheets()),
    [](const ::testing::TestParamInfo<DamagedSheet>& sheet) {
        // GoogleTest takes only letters, digits and underscores here, and names must be unique:
        // "data/cities" cut becomes "data_cities_cut".
        std::string name = fs::path(sheet.param.sheet).replace_extension().generic_string() + "_" + Name(sheet.param.damage);
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });
