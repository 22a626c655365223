// The cost of one save: key derivation (1000 rounds of HMAC-SHA1 for a fresh salt), encryption
// and the atomic write. Each figure is also given as a ratio to the key derivation alone measured
// in the same run, which is what a save is expected to cost; the plain unsynced write of the same
// bytes shows what atomic replacement adds.
//
// The frame's part: a headless scene with the save component, the player record changed every
// frame. The frame only serializes the record and hands it to the writer thread, which does the
// rest meanwhile; before, the frame did all of BM_SavePlayerRecord itself. The verdict compares
// that frame with a frame that saved in place (a frame without a save plus a whole save).
//   ./run bench      (median of repetitions: see the _median rows)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Verdict.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/io/DataFolder.h"
#include "engine/io/File.h"
#include "progress/Cryptor.h"
#include "progress/DesignFixture.h"
#include "progress/PlayerSave.h"
#include "progress/SaveLoadManager.h"

namespace {

const std::string kPassword = game::SaveLoadManager::Settings{}.password;

// A player well into the game: a dozen cards.
game::PlayerSave TypicalPlayer() {
    game::PlayerSave p;
    for (int i = 0; i < 12; ++i)
        p.currentCollectionList.emplace_back("card_" + std::to_string(i), i % 4 + 1);
    p.currentDeckIndexInCollection = {4, 7, 1};
    p.currency = 1234;
    p.levelIndex = 57;
    return p;
}

std::filesystem::path Folder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "bf-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

double KeyDerivationSeconds() {
    static const double seconds = [] {
        const auto salt = engine::SecureRandom::Bytes(32);
        constexpr int kRuns = 200;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i)
            benchmark::DoNotOptimize(engine::Pbkdf2HmacSha1(kPassword, salt, 1000, 32));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               kRuns;
    }();
    return seconds;
}

void ReportRatio(benchmark::State& state, double secondsPerIteration) {
    state.counters["x_key_derivation"] = secondsPerIteration / KeyDerivationSeconds();
}

template <class F>
void Measure(benchmark::State& state, F&& body) {
    KeyDerivationSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const double total =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportRatio(state, total / static_cast<double>(state.iterations()));
}

void BM_KeyDerivation(benchmark::State& state) {
    const auto salt = engine::SecureRandom::Bytes(32);
    Measure(state,
            [&] { benchmark::DoNotOptimize(engine::Pbkdf2HmacSha1(kPassword, salt, 1000, 32)); });
}

void BM_EncryptPlayerRecord(benchmark::State& state) {
    const std::string json = TypicalPlayer().ToJson();
    Measure(state, [&] { benchmark::DoNotOptimize(game::Cryptor::Encrypt(json, kPassword)); });
}

void BM_SavePlayerRecord(benchmark::State& state) {
    const game::PlayerSave player = TypicalPlayer();
    const auto path = Folder() / "PlayerData.dat";
    Measure(state, [&] {
        if (!engine::File::WriteAtomic(path, game::Cryptor::Encrypt(player.ToJson(), kPassword)))
            state.SkipWithError("write failed");
    });
}

void BM_PlainUnsyncedWrite(benchmark::State& state) {
    const std::string text = game::Cryptor::Encrypt(TypicalPlayer().ToJson(), kPassword);
    const auto path = Folder() / "plain.dat";
    Measure(state, [&] {
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    });
}

// Frames of a scene holding only the save component, the player record changed in each when
// `changed`.
void MeasureFrames(benchmark::State& state, bool changed) {
    TestDesign design;
    engine::DataFolder::Set(Folder() / "scene");
    engine::FrameLoop::Reset();
    auto& save =
        engine::GameObject::Create("SaveLoadManager")->AddComponent<game::SaveLoadManager>();
    save.playerSave = TypicalPlayer();
    engine::FrameLoop::StepFixed(1);
    save.WaitForWrites();
    Measure(state, [&] {
        if (changed) {
            ++save.playerSave.currency;
            save.playerSave.SetDirty();
        }
        engine::FrameLoop::StepFixed(1);
    });
    save.WaitForWrites();
    engine::FrameLoop::Reset();
    engine::DataFolder::Set({});
}

void BM_FrameWithoutSave(benchmark::State& state) {
    MeasureFrames(state, false);
}

void BM_FrameWithSave(benchmark::State& state) {
    MeasureFrames(state, true);
}

BENCHMARK(BM_KeyDerivation)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncryptPlayerRecord)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SavePlayerRecord)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainUnsyncedWrite)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithoutSave)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithSave)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = bench::Main(argc, argv, [](const bench::Figures& f) {
        const auto plain = f.Time("BM_FrameWithoutSave"), saved = f.Time("BM_SavePlayerRecord");
        const std::optional<double> inFrame =
            plain && saved ? std::optional<double>(*plain + *saved) : std::nullopt;
        bench::Verdict("frame with a save, writer thread / save written in the frame",
                       bench::Ratio(f.Time("BM_FrameWithSave"), inFrame), "x", 0.1);
    });
    std::filesystem::remove_all(Folder());
    return status;
}
