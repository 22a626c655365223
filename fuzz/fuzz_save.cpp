// libFuzzer target over reading a save file: decoding, decryption, JSON parsing, applying onto
// the records and repairing them. Any input must end in a loaded or an unreadable record, never
// a crash or a sanitizer report; a loaded record must write back to text that reads back to it.
//
// The first byte picks the route: even -> the whole stored text through ApplySaveText (Base64,
// key derivation, cipher, JSON); odd -> the rest as decrypted JSON text, so the fuzzer reaches
// the record code without having to forge a ciphertext.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "designdata/GameDesign.h"
#include "engine/core/Log.h"
#include "progress/PlayerSave.h"
#include "progress/SaveFile.h"
#include "progress/SaveLoadManager.h"
#include "progress/SettingsSave.h"

namespace {

struct Design {
    std::vector<std::unique_ptr<game::UnitSO>> cards;
    game::GameDesignSO design;
    Design() {
        for (const char* id : {"A", "B", "C", "D"}) {
            cards.push_back(std::make_unique<game::UnitSO>());
            cards.back()->id = id;
            design.allCards.push_back(cards.back().get());
        }
        design.startingDeck = {cards[0].get(), cards[1].get(), cards[2].get()};
        design.worlds.resize(2);
        design.worlds[0].levels.resize(3);
        design.worlds[1].levels.resize(1);
        game::GameDesign::config = &design;
    }
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

template <class Record>
void ApplyAndRoundTrip(std::string_view json, const Design& d) {
    Record record;
    try {
        record.ApplyJson(nlohmann::json::parse(json));
    } catch (const std::exception&) {
        return;  // reported as unreadable by the loader
    }
    if constexpr (std::is_same_v<Record, game::PlayerSave>) {
        record.Repair(d.design);
        Check(record.currentDeckIndexInCollection.size() == game::PlayerSave::kDeckSize);
        for (int slot = 0; slot < 3; ++slot)
            Check(record.GetDeckUnitSave(slot).UnitSO() != nullptr);
    }
    const std::string written = record.ToJson();
    Record again;
    again.ApplyJson(nlohmann::json::parse(written));
    Check(again.ToJson() == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Design design;
    static const std::string password = game::SaveLoadManager::Settings{}.password;
    static const bool quiet = (engine::Log::SetQuiet(true), true);
    (void)quiet;
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0) {
        game::PlayerSave player;
        game::SettingsSave settings;
        const game::SaveFileRead p = game::ApplySaveText(rest, password, player);
        const game::SaveFileRead s = game::ApplySaveText(rest, password, settings);
        Check(p.status != game::SaveFileRead::Status::Missing);
        Check(s.status != game::SaveFileRead::Status::Missing);
    } else {
        ApplyAndRoundTrip<game::PlayerSave>(rest, design);
        ApplyAndRoundTrip<game::SettingsSave>(rest, design);
    }
    return 0;
}
