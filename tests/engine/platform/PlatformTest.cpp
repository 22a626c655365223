/*
 * Runs the platform layer headless and windowed, and checks what comes out of it through the
 * engine's shared Screen, Time, Input, Audio and Log state. Headless tests create their own
 * Platform from Headless() options, while windowed ones receive theirs from the fixture, which
 * waits for the pointer to settle before the test body starts. A windowed test pushes synthetic
 * SDL events inside Frame, which then pumps them, steps the frame loop and presents, so an
 * expectation placed after Frame reads the input state of that same frame. Tests that need a
 * display skip themselves when there is none.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/EngineTest.h"
#include "engine/audio/Audio.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/haptics/HapticBackend.h"
#include "engine/haptics/Haptics.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    // The old value is copied into a string before the change, because a later setenv may
    // invalidate the pointer getenv returned. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // The optional tells a variable that was absent from one that was empty: an absent one is
    // removed again, not set to "".
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// A DISPLAY that is set but empty counts as no display.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

class PlatformTest : public engine::EngineTest {
protected:
    static PlatformOptions Headless() {
        PlatformOptions o;
        o.headless = true;
        return o;
    }
};

TEST_F(PlatformTest, HeadlessWithoutDisplayRunsOnAFixedClockWithoutDrawing) {
    // Both variables are cleared before Create. Locals are destroyed in reverse order, so the
    // platform goes away before the environment is restored.
    ScopedEnv display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr);
    auto platform = Platform::Create(Headless());
    EXPECT_TRUE(platform->IsHeadless());
    EXPECT_FALSE(platform->CanRender());
    EXPECT_EQ(Audio::BackendName(), "silent");
    EXPECT_NE(Haptics::Recorder(), nullptr);
    EXPECT_EQ(Screen::Width(), 540);
    EXPECT_EQ(Screen::Height(), 960);

    // The headless frame time follows the target rate: at 30 a second each step is 1/30 s, and the
    // three steps below add up to the 0.1 s checked after the loop.
    Time::SetTargetFrameRate(30);
    EXPECT_DOUBLE_EQ(platform->FrameDeltaSeconds(), 1.0 / 30);
    // Injected once, before the first step, so it must read as a fresh press in frame 0 and no
    // longer in frames 1 and 2.
    Input::InjectPointerDown({5, 6});
    for (int i = 0; i < 3 && !platform->QuitRequested(); ++i) {
        platform->PumpEvents();
        FrameLoop::Step(platform->FrameDeltaSeconds());
        platform->Present();
        EXPECT_EQ(Input::GetPointerDown(), i == 0);
    }
    EXPECT_NEAR(Time::UnscaledTime(), 0.1, 1e-9);
    // Without rendering, Screenshot reports failure by returning false and logging the reason. The
    // log is read straight afterwards because LastLine holds just the latest message.
    EXPECT_FALSE(platform->Screenshot((fs::path(::testing::TempDir()) / "none.png").string()));
    EXPECT_NE(Log::LastLine().find("no GL context"), std::string::npos);
    platform->RequestQuit();
    EXPECT_TRUE(platform->QuitRequested());
}

TEST_F(PlatformTest, UnusableWindowSizesAreOneClearError) {
    // A zero, a negative and an oversized dimension. Each must throw an Error whose text contains
    // the size as given, such as "540x-1".
    for (auto [w, h] : {std::pair{0, 960}, std::pair{540, -1}, std::pair{100000, 960}}) {
        PlatformOptions o = Headless();
        o.width = w;
        o.height = h;
        try {
            Platform::Create(o);
            // A non-fatal failure, so the remaining sizes are still tried when one is wrongly
            // accepted.
            ADD_FAILURE() << w << "x" << h << " was accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(w) + "x" + std::to_string(h)),
                      std::string::npos);
        }
    }
}

// A file that cannot be opened gives an empty vector, so callers check the size before indexing.
std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts four bytes together, highest first: 00 00 01 0E gives 256 + 14 = 270. The caller must make
// sure that at + 3 lies inside the vector.
std::uint32_t BigEndian(const std::vector<unsigned char>& b, std::size_t at) {
    return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
}

TEST_F(PlatformTest, HeadlessWithDisplayDrawsScreenshotsOffscreen) {
    if (!HasDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
    PlatformOptions o = Headless();
    o.width = 270;
    o.height = 480;
    auto platform = Platform::Create(o);
    ASSERT_TRUE(platform->CanRender());
    platform->PumpEvents();
    FrameLoop::StepFixed(1);
    // The process id keeps test processes running at the same time from writing to one file.
    const fs::path png =
        fs::path(::testing::TempDir()) / ("headless-shot-" + std::to_string(getpid()) + ".png");
    // A file left by an earlier process with the same id would otherwise let the checks below pass
    // on old pixels.
    fs::remove(png);
    ASSERT_TRUE(platform->Screenshot(png.string()));
    const std::vector<unsigned char> bytes = ReadBytes(png);
    // The 8-byte signature, the chunk's 4-byte length and its 4-byte type put the width at byte 16
    // and the height at byte 20, so the reads below reach byte 23. This has to be fatal, or a
    // short file would be read past its end.
    ASSERT_GT(bytes.size(), 24u);
    // The signature's first byte is not a letter, so the comparison starts at the second.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_EQ(BigEndian(bytes, 16), 270u);  // IHDR width and height
    EXPECT_EQ(BigEndian(bytes, 20), 480u);
}

// The play area: the largest centred area of the bounded shape; a window within the bounds is
// used whole.
TEST(PlayAreaTest, FitsTheLargestCentredAreaOfTheAllowedShape) {
    constexpr float portrait = 9.0f / 16;
    // Areas are whole pixels, rounded down. For 1280x720 the width is 720 * 9 / 16 = 405 and the
    // left bar (1280 - 405) / 2 = 437.5, so 437. For 400x1000 the height is 400 * 16 / 9 = 711 and
    // the top bar 144. An empty window still gets an area of 1x1.
    const struct {
        int w, h;
        float minAspect, maxAspect;
        PlayArea area;
    } cases[] = {
        {540, 960, portrait, portrait, {0, 0, 540, 960}},
        {1280, 720, portrait, portrait, {437, 0, 405, 720}},  // bars at the sides
        {400, 1000, portrait, portrait, {0, 144, 400, 711}},  // bars above and below
        {1000, 1000, 0, 0, {0, 0, 1000, 1000}},               // unbounded
        {500, 1000, 0.4f, 0.6f, {0, 0, 500, 1000}},           // within the bounds
        {0, 0, portrait, portrait, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        const PlayArea a = FitPlayArea(c.w, c.h, c.minAspect, c.maxAspect);
        EXPECT_EQ(a.x, c.area.x) << c.w << "x" << c.h;
        EXPECT_EQ(a.y, c.area.y) << c.w << "x" << c.h;
        EXPECT_EQ(a.width, c.area.width) << c.w << "x" << c.h;
        EXPECT_EQ(a.height, c.area.height) << c.w << "x" << c.h;
    }
}

// Windowed: real SDL events, pushed into the queue the platform pumps.
class WindowedTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The skip leaves SetUp early and the test body is not run, but TearDown still is, with
        // platform_ empty.
        if (!HasDisplay()) GTEST_SKIP() << "needs a display (Xvfb)";
        PlatformOptions o;
        o.audio = AudioOutput::Silent;
        o.vsync = false;
        platform_ = Platform::Create(o);
        SettleThePointer();
    }
    // The X server reports the pointer entering a new window (as a move to where the pointer
    // is) a while after the window appears; one arriving between the events a test pushes
    // would move the pointer under it. The pointer is put at a known place in the window, and
    // the test goes on once that move has come through. A warp sent before the server has
    // mapped the window is lost, so on a busy server it is sent again until it takes.
    void SettleThePointer() {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        // Gives up after ten seconds. The state is polled about every 5 ms, while the warp is
        // repeated at most every 100 ms; nextWarp starts at 0 so that the first one goes out at
        // once.
        const Uint32 giveUp = SDL_GetTicks() + 10000;
        Uint32 nextWarp = 0;
        while (!PointerRestsInWindow(window) && SDL_GetTicks() < giveUp) {
            if (SDL_GetTicks() >= nextWarp) {
                SDL_WarpMouseInWindow(window, kRestX, kRestY);
                nextWarp = SDL_GetTicks() + 100;
            }
            SDL_Delay(5);
            // Pumping is what brings SDL's mouse state up to date; without it the loop condition
            // could not change. It also drains the pointer moves before the test pushes its own
            // events.
            Frame(nullptr);
        }
        // The loop also ends at the deadline, so the condition is checked again. A fatal failure
        // returns from this function alone, so a caller with more to do must check for it.
        ASSERT_TRUE(PointerRestsInWindow(window)) << "the pointer never entered the window";
    }
    static constexpr int kRestX = 1, kRestY = 1;
    // Focus is checked along with the position because SDL gives the position relative to the
    // focused window, and the same numbers could belong to another one.
    static bool PointerRestsInWindow(SDL_Window* window) {
        int x = -1, y = -1;
        SDL_GetMouseState(&x, &y);
        return SDL_GetMouseFocus() == window && x == kRestX && y == kRestY;
    }
    // The platform is destroyed before the base fixture cleans up. Resetting an empty pointer, as
    // after a skip, does nothing.
    void TearDown() override {
        platform_.reset();
        PlatformTest::TearDown();
    }
    // The order matters: events must be queued before the pump, and pumped before the step that
    // makes them visible to Input. Passing nullptr runs a frame without new events.
    void Frame(const std::function<void()>& push) {
        if (push) push();
        platform_->PumpEvents();
        FrameLoop::Step(platform_->FrameDeltaSeconds());
        platform_->Present();
    }
    std::unique_ptr<Platform> platform_;
};

// Motion and button events use different members of the SDL_Event union, so the coordinates go
// into the one that matches the type. The button is ignored for motion.
void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

// The id ties a finger's down, motion and up together, so one touch must use the same id
// throughout.
void PushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}

// Only the keycode is filled in; the scancode stays zero, so these events identify a key by its
// keycode alone.
void PushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

TEST_F(WindowedTest, OpensAPortraitWindowWithAGlContext) {
    EXPECT_FALSE(platform_->IsHeadless());
    EXPECT_TRUE(platform_->CanRender());
    EXPECT_EQ(platform_->PixelWidth(), 540);
    EXPECT_EQ(platform_->PixelHeight(), 960);
    Frame(nullptr);
    EXPECT_GT(platform_->FrameDeltaSeconds(), 0);
}

TEST_F(WindowedTest, MouseAndTouchDriveThePrimaryPointer) {
    Frame([] { PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200); });
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));
    Frame([] { PushMouse(SDL_MOUSEMOTION, 120, 260); });
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(120, 260));
    Frame([] { PushMouse(SDL_MOUSEBUTTONUP, 120, 260); });
    EXPECT_TRUE(Input::GetPointerUp());

    // Finger positions are fractions of the drawable area.
    Frame([] { PushFinger(SDL_FINGERDOWN, 3, 0.5f, 0.25f); });
    EXPECT_TRUE(Input::GetPointerDown());
    // 0.5 * 540 = 270 and 0.25 * 960 = 240.
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(270, 240));
    Frame([] { PushFinger(SDL_FINGERMOTION, 3, 0.25f, 0.5f); });
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(135, 480));
    Frame([] { PushFinger(SDL_FINGERUP, 3, 0.25f, 0.5f); });
    EXPECT_TRUE(Input::GetPointerUp());

    Frame([] { PushMouse(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT); });
    // Input counts the right button as 1, unlike SDL's own constant, and it must not act as the
    // primary pointer.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetPointer());
}

// A landscape window shows the portrait area between bars: the screen is the area's, and the
// pointer is counted from the area's corner.
TEST_F(WindowedTest, ALandscapeWindowKeepsAPortraitPlayArea) {
    // The fixture's window is closed first, so that two platforms never exist together and
    // SettleThePointer finds the new window as the current one.
    platform_.reset();
    PlatformOptions o;
    o.audio = AudioOutput::Silent;
    o.vsync = false;
    o.width = 1280;
    o.height = 720;
    o.minAspect = o.maxAspect = 9.0f / 16;
    platform_ = Platform::Create(o);
    ASSERT_NO_FATAL_FAILURE(SettleThePointer());
    EXPECT_EQ(platform_->PixelWidth(), 405);
    EXPECT_EQ(platform_->PixelHeight(), 720);
    EXPECT_EQ(Screen::Width(), 405);
    // The side bar is 437 pixels wide, so window x 537 becomes 100 in the play area. There is no
    // bar above, so y is unchanged.
    Frame([] { PushMouse(SDL_MOUSEBUTTONDOWN, 437 + 100, 200); });
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));
    Frame([] { PushMouse(SDL_MOUSEBUTTONUP, 437 + 100, 200); });
}

TEST_F(WindowedTest, KeysArriveByNameWithoutRepeats) {
    Frame([] {
        PushKey(SDL_KEYDOWN, SDLK_f);
        PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    });
    EXPECT_TRUE(Input::GetKeyDown("F"));
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
    // An auto-repeat must not count as a new press, yet the key still reads as held.
    Frame([] { PushKey(SDL_KEYDOWN, SDLK_f, true); });
    EXPECT_FALSE(Input::GetKeyDown("F"));
    EXPECT_TRUE(Input::GetKey("F"));
    Frame([] { PushKey(SDL_KEYUP, SDLK_f); });
    EXPECT_TRUE(Input::GetKeyUp("F"));
    // The phone's back key reads as Escape.
    Frame([] {
        PushKey(SDL_KEYUP, SDLK_ESCAPE);
        PushKey(SDL_KEYDOWN, SDLK_AC_BACK);
    });
    EXPECT_TRUE(Input::GetKeyUp("Escape"));
    // The release and the new press of Escape were pushed in one frame. The release shows first
    // and the press one frame later, hence this frame without events.
    Frame(nullptr);
    EXPECT_TRUE(Input::GetKeyDown("Escape"));
}

TEST_F(WindowedTest, LosingFocusReleasesAndClosingQuits) {
    Frame([] { PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10); });
    ASSERT_TRUE(Input::GetPointer());
    Frame([] {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    });
    // No button-up was pushed: losing focus alone ends the held press, and it does not ask to
    // quit.
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(platform_->QuitRequested());
    Frame([] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
    EXPECT_TRUE(platform_->QuitRequested());
}

}  // namespace
