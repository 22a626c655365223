/*
 * Counts finished runs and levels and prints them to standard error. The constructor starts the
 * clock and draws first, RunDone counts and may redraw, and Finish ends the terminal's line, so it
 * has to come last.
 */
#include "sim/ConsoleProgress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include <fmt/format.h>

namespace game::sim {

namespace {

constexpr int kBarWidth = 30;

std::string Clock(double seconds) {
    // Adding 0.5 rounds to the nearest second, so 59.6 becomes 1:00. Minutes run on past an hour,
    // as in 61:40.
    const long s = static_cast<long>(seconds + 0.5);
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

}  // namespace

ConsoleProgress::ConsoleProgress(int levels, int runs)
    : levels_(levels),
      runs_(runs),
      terminal_(isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {
    Draw(true);
}

void ConsoleProgress::RunDone(bool levelDone) {
    ++runsDone_;
    if (levelDone) ++levelsDone_;
    Draw(levelDone);
}

void ConsoleProgress::Finish() {
    if (!terminal_) return;  // the last level's line is already out
    Draw(true);
    std::fputc('\n', stderr);
}

void ConsoleProgress::Draw(bool force) {
    const auto now = std::chrono::steady_clock::now();
    if (terminal_ ? !force && now - lastDraw_ < std::chrono::milliseconds(200) : !force) return;
    lastDraw_ = now;
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double share = runs_ > 0 ? static_cast<double>(runsDone_) / runs_ : 1;
    // Rounded down: 10 of 40 runs give 7.5, so 7 marks and 23 dots.
    const int filled = static_cast<int>(share * kBarWidth);
    // 30 s at a share of 0.25 predicts 120 s in total, so ~1:30 left; before the first run there
    // is no pace to go by.
    const std::string left =
        runsDone_ > 0 ? "~" + Clock(elapsed / share - elapsed) + " left" : "time left unknown";
    std::fprintf(stderr, "%ssim [%s%s] levels %d/%d  runs %d/%d  %s elapsed  %s%s",
                 terminal_ ? "\r" : "", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(kBarWidth - filled), '.').c_str(),
                 levelsDone_, levels_, runsDone_, runs_, Clock(elapsed).c_str(), left.c_str(),
                 terminal_ ? "\x1b[K" : "\n");
    std::fflush(stderr);
}

}  // namespace game::sim
