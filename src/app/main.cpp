// bannerfall: the game. Windowed by default; --headless runs the same game on a fixed clock.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/DemoScene.h"
#include "artwork/CardIcons.h"
#include "automation/ScriptRunner.h"
#include "designdata/ContentPaths.h"
#include "engine/analytics/Analytics.h"
#include "engine/analytics/JsonLinesAnalyticsClient.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/io/DataFolder.h"
#include "engine/platform/HeapPages.h"
#include "engine/platform/Platform.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Font.h"
#include "progress/SaveTool.h"
#include "scene/GameScene.h"
#include "screens/Diagnostics.h"
#include "sim/Simulation.h"

#include <unistd.h>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: bannerfall [--headless] [--frames N] [--seed N] [--data-dir DIR] [--content DIR] "
    "[--window WxH] "
    "[--script FILE] [--demo] | bannerfall [--data-dir DIR] save show|reset | bannerfall --version "
    "| "
    "bannerfall sim [--level W-L|all] [--runs N] [--bot NAME] [--seed N] [--out FILE.json]";

// Window sides in pixels: smaller cannot show the screens, larger no display or GL driver opens.
constexpr int kMinWindow = 64, kMaxWindow = 8192;

struct Options {
    bool headless = false;
    long frames = -1;
    std::uint32_t seed = 0;
    bool seedSet = false;
    std::string dataDir;
    std::string contentDir;
    int width = 540, height = 960;
    std::string script;
    bool demo = false;                  // the renderer and UI demo instead of the game
    std::vector<std::string> saveTool;  // words after "save"
    bool sim = false;
    std::vector<std::string> simArgs;  // words after "sim"
};

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, o.frames) || o.frames < 0) return false;
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, o.seed)) return false;
            o.seedSet = true;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return false;
            o.dataDir = v;
        } else if (a == "--content") {
            if (!value(v) || v.empty()) return false;
            o.contentDir = v;
        } else if (a == "--window") {
            if (!value(v)) return false;
            const auto x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width) ||
                !ParseNumber(v.substr(x + 1), o.height) || o.width < kMinWindow ||
                o.height < kMinWindow || o.width > kMaxWindow || o.height > kMaxWindow)
                return false;
        } else if (a == "--script") {
            if (!value(v) || v.empty()) return false;
            o.script = v;
        } else if (a == "sim") {
            o.sim = true;
            for (++i; i < argc; ++i) o.simArgs.emplace_back(argv[i]);
            return true;
        } else if (a == "save") {
            for (++i; i < argc; ++i) o.saveTool.emplace_back(argv[i]);
            return !o.saveTool.empty();
        } else {
            return false;
        }
    }
    return true;
}

// The folder of the running binary, or empty when the system does not say.
std::filesystem::path BinaryFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// How long the way to the first picture took, and where the time went.
struct StartUp {
    Clock::time_point start = Clock::now();
    double fonts = 0, platform = 0, content = 0, scene = 0;
};

// --frames N (when given) quits after N frames.
int RunWindowed(engine::Platform& platform, long frames, const StartUp& startUp) {
    // A quit ends the loop at once: no further frame is drawn. Every frame has handed its saves
    // to the writer at its end; tearing the scene down waits for the last of them.
    for (long f = 0; frames < 0 || f < frames; ++f) {
        platform.PumpEvents();
        if (platform.QuitRequested()) break;
        const Clock::time_point frameStart = Clock::now();
        engine::FrameLoop::Step(platform.FrameDeltaSeconds());
        if (game::Diagnostics::QuitRequested()) break;
        platform.Present();
        if (f == 0)
            engine::Log::Info(
                "start-up: first frame shown {:.0f} ms after start (fonts {:.0f}, window and GL "
                "context {:.0f} of which shader programs {:.0f}, content and card icons {:.0f}, "
                "scene {:.0f}, first frame {:.0f})",
                MillisecondsSince(startUp.start), startUp.fonts, startUp.platform,
                engine::Graphics::ProgramSetupMilliseconds(), startUp.content, startUp.scene,
                MillisecondsSince(frameStart));
    }
    return 0;
}

// Headless: --frames N steps N fixed frames (60 when not given); --script runs a script instead.
int RunHeadless(engine::Platform& platform, const Options& options) {
    if (!options.script.empty()) return game::RunScript(options.script);
    const long frames = options.frames >= 0 ? options.frames : 60;
    for (long f = 0; f < frames && !platform.QuitRequested(); ++f) {
        platform.PumpEvents();
        engine::FrameLoop::Step(platform.FrameDeltaSeconds());
        platform.Present();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("bannerfall %s\n", BANNERFALL_VERSION);
        return 0;
    }
    engine::ReserveLargeHeapPages();  // before anything large is built
    StartUp startUp;
    Options options;
    if (!ParseArgs(argc, argv, options) || (!options.script.empty() && !options.headless)) {
        std::fprintf(stderr, "%s\n", kUsage);
        return 2;
    }
    if (options.seedSet) engine::Random::InitState(options.seed);
    if (!options.dataDir.empty()) engine::DataFolder::Set(options.dataDir);
    if (!options.saveTool.empty()) return game::RunSaveTool(options.saveTool);
    try {
        game::SetContentRoot(game::FindContentRoot(options.contentDir, BinaryFolder()));
    } catch (const engine::Error& e) {
        std::fprintf(stderr, "bannerfall: %s\n", e.what());
        return 1;
    }
    // Every screen has text: without a usable font the game does not start.
    Clock::time_point phase = Clock::now();
    if (const std::string problem = engine::Font::LoadFaces(); !problem.empty()) {
        std::fprintf(stderr, "bannerfall: %s\n", problem.c_str());
        return 1;
    }
    startUp.fonts = MillisecondsSince(phase);
    try {
        if (options.sim) {
            // Headless and silent, with no analytics: the runs are not a player's.
            engine::PlatformOptions simPlatform;
            simPlatform.headless = true;
            simPlatform.audio = engine::AudioOutput::Silent;
            auto platform = engine::Platform::Create(simPlatform);
            return game::sim::RunSim(options.simArgs);
        }
        engine::PlatformOptions platformOptions;
        platformOptions.headless = options.headless;
        platformOptions.width = options.width;
        platformOptions.height = options.height;
        // The game is laid out for a 9:16 portrait screen: a window of any other shape shows
        // that area, as large as it fits, with bars beside or above and below it.
        platformOptions.minAspect = platformOptions.maxAspect = 9.0f / 16;
        phase = Clock::now();
        auto platform = engine::Platform::Create(platformOptions);
        startUp.platform = MillisecondsSince(phase);
        engine::Analytics::UseClient(std::make_unique<engine::JsonLinesAnalyticsClient>());
        phase = Clock::now();
        game::SetCardIconCacheFolder(engine::DataFolder::Path() / "cache");
        if (options.demo)
            engine::SceneManager::RegisterScene(0, [] { BuildDemoScene(); });
        else
            game::RegisterGameScene();
        startUp.content = MillisecondsSince(phase);
        phase = Clock::now();
        engine::SceneManager::LoadSceneNow(0);
        startUp.scene = MillisecondsSince(phase);
        const int status = options.headless ? RunHeadless(*platform, options)
                                            : RunWindowed(*platform, options.frames, startUp);
        engine::FrameLoop::Reset();
        engine::Analytics::UseClient(nullptr);  // flushes the events still queued
        return status;
    } catch (const engine::Error& e) {
        std::fprintf(stderr, "bannerfall: %s\n", e.what());
        engine::FrameLoop::Reset();
        engine::Analytics::UseClient(nullptr);
        return 1;
    }
}
