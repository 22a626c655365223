/*
 * Checks how SDictionary keeps its authored list of pairs and its lookup map in step through JSON.
 * Reading fills the list, rebuilds the map from it and marks the pairs that cannot enter the map.
 * Writing mirrors the map, unless the list holds an error, in which case the authored pairs are
 * kept.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/SDictionary.h"

using game::SDictionary;
using nlohmann::json;

namespace {

using Names = SDictionary<std::string, int>;

// Gives the same JSON that an error-free dictionary writes, so it serves both as input and as the
// expected output.
json AuthoredList(std::initializer_list<std::pair<const char*, int>> pairs) {
    json list = json::array();
    for (const auto& [k, v] : pairs) list.push_back({{"key", k}, {"value", v}, {"_errorCode", ""}});
    return json{{"_list", list}, {"_error", false}};
}

TEST(SDictionaryTest, RepeatedKeyIsMarkedAndKeptUntilTheAuthorFixesIt) {
    Names d = AuthoredList({{"A", 1}, {"B", 2}, {"A", 3}}).get<Names>();
    EXPECT_EQ(d.Count(), 2u);
    EXPECT_EQ(*d.Find("A"), 1);  // the first pair wins
    EXPECT_EQ(*d.Find("B"), 2);
    EXPECT_TRUE(d._error);
    ASSERT_EQ(d._list.size(), 3u);
    EXPECT_EQ(d._list[0]._errorCode, "");
    EXPECT_EQ(d._list[2]._errorCode, "Repeating Key");

    // Writing again keeps all three pairs as authored, codes included, even after map edits.
    d["C"] = 9;
    const json written = d;
    ASSERT_EQ(written["_list"].size(), 3u);
    EXPECT_EQ(written["_list"][2]["key"], "A");
    EXPECT_EQ(written["_list"][2]["value"], 3);
    EXPECT_EQ(written["_list"][2]["_errorCode"], "Repeating Key");
    EXPECT_EQ(written["_error"], true);

    // The author removes the duplicate: the error clears and the next write mirrors the map.
    json fixed = written;
    // Only the pair is removed. The JSON still says `_error` is true, so the cleared flag below
    // shows that reading works it out anew.
    fixed["_list"].erase(2);
    Names again = fixed.get<Names>();
    EXPECT_FALSE(again._error);
    again.Add("D", 4);
    const json rewritten = again;
    EXPECT_EQ(rewritten, AuthoredList({{"A", 1}, {"B", 2}, {"D", 4}}));
}

TEST(SDictionaryTest, NullReferenceKeyIsMarkedAndLeftOut) {
    using Materials = SDictionary<std::shared_ptr<std::string>, int>;
    Materials d;
    auto stone = std::make_shared<std::string>("stone");
    // The second pair is valid but carries a code from an earlier read.
    d._list = {{nullptr, 1, ""}, {stone, 2, "Repeating Key"}};
    d.OnAfterDeserialize();
    EXPECT_EQ(d.Count(), 1u);
    EXPECT_EQ(*d.Find(stone), 2);
    EXPECT_TRUE(d._error);
    EXPECT_EQ(d._list[0]._errorCode, "Null Key");
    EXPECT_EQ(d._list[1]._errorCode, "");  // old codes are cleared on every read
}

TEST(SDictionaryTest, EmptyOrMissingListGivesAnEmptyMap) {
    for (const json& j : {json{{"_list", json::array()}, {"_error", true}}, json::object()}) {
        Names d;
        // An existing entry shows that reading replaces the content and does not merge into it.
        d.Add("old", 1);
        j.get_to(d);
        EXPECT_EQ(d.Count(), 0u);
        EXPECT_FALSE(d._error);
    }
}

TEST(SDictionaryTest, MalformedPairThrowsAndLeavesTheDictionaryAsItWas) {
    Names d = AuthoredList({{"A", 1}}).get<Names>();
    // The pair has a key but no value, so reading it throws; the old pair must survive in both the
    // map and the list.
    const json bad = json{{"_list", json::array({json{{"key", "B"}}})}};
    EXPECT_THROW(bad.get_to(d), json::exception);
    EXPECT_EQ(d.Count(), 1u);
    EXPECT_EQ(d._list.size(), 1u);
}

TEST(SDictionaryTest, MapOperationsKeepInsertionOrder) {
    Names d;
    EXPECT_TRUE(d.Add("x", 1));
    EXPECT_FALSE(d.Add("x", 2));
    d["y"] = 2;
    d["z"] = 3;
    EXPECT_TRUE(d.Remove("y"));
    EXPECT_FALSE(d.Remove("y"));
    d["w"] = 4;
    int v = 0;
    EXPECT_TRUE(d.TryGetValue("z", v));
    EXPECT_EQ(v, 3);
    EXPECT_FALSE(d.ContainsKey("y"));
    std::string order;
    for (const auto& [k, value] : d) order += k;
    // Removing "y" closes its gap without moving the others, and "w" goes to the end and not into
    // the freed place.
    EXPECT_EQ(order, "xzw");
}

}  // namespace
