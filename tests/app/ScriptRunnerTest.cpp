/*
 * Runs the game's executable as a child process and judges it by its exit status and printed text.
 * RunScript writes a script to a temporary folder, starts the game headless on it through a shell
 * pipe, reads the output to its end and then collects the status. The tests pin three statuses: 0
 * when the script passes, 1 when a well-formed step fails, 2 when the script or the command line
 * is malformed. The binary's path and the content folder come from build macros, so the game must
 * be built before these tests run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The status is the exit code, or -1 when the command could not be started or did not exit
// normally.
struct ScriptRun {
    int status;
    std::string output;  // stdout and stderr
};

// Runs the game headless on a script in a fresh data folder.
ScriptRun RunScript(const std::string& name, const std::string& script) {
    // The process id keeps test processes that run at once out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("bf-script-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / (name + ".txt");
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the game opens it.
    std::ofstream(file) << script;
    const std::string command = std::string(BANNERFALL_BINARY) + " --headless --seed 1 --content " +
                                BANNERFALL_SOURCE_DIR "/content --data-dir " +
                                (dir / (name + "-data")).string() + " --script " + file.string() +
                                " 2>&1";
    ScriptRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    // Reading until end of file comes before pclose; a child with much to print could otherwise
    // block on a full pipe.
    std::array<char, 4096> buffer;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) run.output += buffer.data();
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    fs::remove_all(dir);
    return run;
}

TEST(ScriptRunnerTest, ExitStatusTellsMalformedFromFailedFromPassed) {
    struct Case {
        const char* name;
        const char* script;
        int status;
        const char* says;  // part of the output
    };
    const Case cases[] = {
        {"passes", "frames 2\nexpect state == menu  # comment\n\nexpect grid.count == 0\n", 0, ""},
        {"unknown", "frames 2\njump 3\n", 2, "unknown.txt:2: unknown command 'jump'"},
        {"badnumber", "wait soon\n", 2, "badnumber.txt:1: 'soon' is not a number"},
        {"longwait", "wait 1e30\n", 2, "longwait.txt:1: wait takes"},
        {"badop", "expect coins =< 3\n", 2, "badop.txt:1:"},
        {"shortmove", "move cell 1 2 cell 3\n", 2, "shortmove.txt:1:"},
        {"fails", "frames 2\nexpect coins > 100000\nexpect state != menu\nframes 1\n", 1,
         "fails.txt:2: expect coins > 100000: actual"},
        {"nokey", "expect nothing.here == 1\n", 1, "nokey.txt:1: expect nothing.here"},
        {"noslot", "drag slot 7 cell 0 0\n", 1, "noslot.txt:1: there is no slot 7"},
        {"nosuchkey", "frames 1\nkey NOSUCHKEY tap\n", 2,
         "nosuchkey.txt:2: unknown key 'NOSUCHKEY'"},
        {"quoted", "frames 2\nexpect tutorial.text != \"Drag # units!\"\n", 0, ""},
        {"openquote", "expect tutorial.text == \"Drag units!\n", 2,
         "openquote.txt:1: a quoted text is not closed"},
    };
    for (const Case& c : cases) {
        const ScriptRun run = RunScript(c.name, c.script);
        EXPECT_EQ(run.status, c.status) << c.name << ":\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.name << ":\n" << run.output;
    }
}

// Malformed command lines exit 2 before anything starts; a folder is not a script.
TEST(ScriptRunnerTest, MalformedCommandLinesExitTwo) {
    const std::string folder = fs::temp_directory_path().string();
    for (const std::string& args : std::vector<std::string>{
             "--window 99999x99999", "--window 10x10", "--window 0x960", "--window 540x",
             "--headless --script " + folder, "--content", "--frames -1"}) {
        const std::string command =
            std::string(BANNERFALL_BINARY) + " --data-dir /nonexistent/bf-args " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        std::array<char, 4096> buffer;
        while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
        const int status = pclose(pipe);
        // Exactly 2 is required, so a crash, which gives some other value, cannot pass for a
        // refusal.
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << args << ":\n" << output;
        EXPECT_FALSE(output.empty()) << args;
    }
}

TEST(ScriptRunnerTest, DumpIsOneJsonLineWithTheMatchKeys) {
    const ScriptRun run = RunScript("dump", "frames 2\ndump\n");
    ASSERT_EQ(run.status, 0) << run.output;
    // Other output may come before the dump, so its opening key marks where it starts.
    const auto start = run.output.find("{\"state\":");
    ASSERT_NE(start, std::string::npos) << run.output;
    // The text is cut at the first newline after the start, so a key printed on a later line would
    // not be found below.
    const std::string line = run.output.substr(start, run.output.find('\n', start) - start);
    for (const char* key :
         {"\"coins\":", "\"slotCosts\":[", "\"slotAvailable\":[", "\"unitCount\":", "\"grid\":[",
          "\"buildings\":[", "\"save\":{", "\"deck\":["})
        EXPECT_NE(line.find(key), std::string::npos) << key << " in " << line;
}

}  // namespace
