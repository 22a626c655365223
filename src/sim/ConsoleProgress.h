#pragma once
// ConsoleProgress: the simulation's progress bar on standard error: levels done, runs done,
// time elapsed and the estimated time left. On a terminal it redraws one line (at most a few
// times a second); otherwise it writes one line per finished level.
#include <chrono>

namespace game::sim {

class ConsoleProgress {
public:
    ConsoleProgress(int levels, int runs);
    void RunDone(bool levelDone);
    void Finish();

private:
    void Draw(bool force);

    int levels_, runs_;
    int levelsDone_ = 0, runsDone_ = 0;
    bool terminal_;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

}  // namespace game::sim
