// The cost of one save: key derivation (1000 rounds of HMAC-SHA1 for a fresh salt), encryption
// and the atomic write. Each figure is also given as a ratio to the key derivation alone measured
// in the same run, which is what a save is expected to cost; the plain unsynced write of the same
// bytes shows what atomic replacement adds.
//   ./run bench      (median of repetitions: see the _median rows)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/io/File.h"
#include "progress/Cryptor.h"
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

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
