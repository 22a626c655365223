#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>

#include "automation/ScriptCommands.h"

namespace game {
namespace {

// The table is edited by hand as commands are added: every entry must be readable by the
// runner's checks, told apart from its namesakes, and listed in the README's table.
TEST(ScriptCommandsTest, EveryEntryHasAWellFormedShapeAndIsInTheReadme) {
    std::ifstream in(std::filesystem::path(BANNERFALL_SOURCE_DIR) / "README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    std::set<std::pair<std::string, std::size_t>> seen;
    for (const ScriptCommand& command : ScriptCommands()) {
        const std::string name(command.name);
        EXPECT_NE(command.run, nullptr) << name;
        std::istringstream tokens{std::string(command.shape)};
        std::size_t count = 0;
        for (std::string token; tokens >> token; ++count) {
            const auto colon = token.find(':');
            if (colon == std::string::npos) continue;  // a literal word
            const std::string kind = token.substr(colon + 1);
            EXPECT_FALSE(kind.empty()) << name << ": " << token;
            EXPECT_EQ(
                token.substr(0, colon).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"),
                std::string::npos)
                << name << ": argument names are upper case: " << token;
        }
        EXPECT_TRUE(seen.emplace(name, count).second)
            << name << ": two entries of one name need shapes of different lengths";
        EXPECT_NE(readme.str().find("`" + name), std::string::npos)
            << name << " is missing from the README's table of script commands";
    }
}

}  // namespace
}  // namespace game
