#pragma once

#include "RuntimeSetUp.h"

#include "engine/base/Log.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

// A runtime stepped with a fixed frame time, a fixed wall clock and a private data folder.
class TestRuntime : public ::testing::Test, public RuntimeSetUp {
protected:
    TestRuntime() : RuntimeSetUp(FolderOfThisTest()) {}

private:
    static std::filesystem::path FolderOfThisTest()
    {
        const auto* unit = ::testing::UnitTest::GetInstance();
        // A parameterised test's name holds a '/': flattened, so the folder goes with the test. The process
        // id keeps two test runs of one machine out of each other's folders.
        std::string name = unit->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        return std::filesystem::temp_directory_path() /
            ("globetrail-test-" + std::to_string(::getpid()) + "-" + std::to_string(unit->random_seed()) + "-" +
                name);
    }
};
