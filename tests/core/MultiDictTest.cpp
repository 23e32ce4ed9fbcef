#include "core/MultiDict.h"

#include <string>

#include <gtest/gtest.h>

using game::MultiDict;

TEST(MultiDict, KeysLiveAsLongAsTheirValues)
{
    MultiDict<std::string, int> dict(8);
    dict.Add("a", 1);
    dict.Add("a", 2);
    dict.Add("a", 1);
    dict.Add("b", 3);
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_EQ(dict.CountAll(), 4);
    EXPECT_TRUE(dict.Contains("a", 2));
    EXPECT_FALSE(dict.Contains("b", 2));
    EXPECT_TRUE(dict.Contains(3));
    EXPECT_FALSE(dict.Contains(4));

    EXPECT_TRUE(dict.Remove("a", 1));
    EXPECT_EQ(*dict.Find("a"), (std::vector<int> {2, 1})) << "only the first occurrence goes";
    EXPECT_FALSE(dict.Remove("a", 7));
    EXPECT_FALSE(dict.Remove("z", 1));
    EXPECT_TRUE(dict.Remove("b", 3));
    EXPECT_FALSE(dict.ContainsKey("b")) << "an emptied list drops its key";
}

TEST(MultiDict, RemoveAllCountsAndDropsTheKey)
{
    MultiDict<int, std::string> dict;
    for (int i = 0; i < 3; ++i)
        dict.Add(5, "x");
    EXPECT_EQ(dict.RemoveAll(5, "x"), 3);
    EXPECT_FALSE(dict.ContainsKey(5));
    EXPECT_EQ(dict.RemoveAll(5, "x"), 0);

    dict.Add(1, "x");
    dict.Add(1, "y");
    EXPECT_EQ(dict.RemoveAll(1, "x"), 1);
    EXPECT_TRUE(dict.ContainsKey(1));
    EXPECT_EQ(dict.Find(2), nullptr);
}
