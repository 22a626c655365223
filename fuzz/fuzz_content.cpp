// libFuzzer target over the content loaders: the game design, a card, a world, the level
// templates, the buildings and the sound cues. The first byte picks the file that the rest of
// the input replaces in a small valid content folder; any text ends in a loaded design or one
// engine::Error naming the file and the field, never a crash or a sanitizer report.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "audio/AudioLibrary.h"
#include "designdata/BuildingDesign.h"
#include "designdata/GameDesignLoader.h"
#include "designdata/LevelTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/Registry.h"

namespace {

namespace fs = std::filesystem;

struct File {
    const char* name;
    const char* valid;
};
const File kFiles[] = {
    {"game_design.json",
     R"({"allCards": ["a", "b", "c"], "startingDeck": ["a", "b", "c"], "firstNewCard": "b",
         "worlds": ["w1"], "mergeSettings": {"unitsRequiredToMerge": 2}})"},
    {"cards/a.json",
     R"({"id": "card-a", "template": "Group", "stats": {"atk": 7, "visionRange": 4},
         "moneyDrop": {"min": 2, "max": 4}, "moneyDropProbability": 0.5})"},
    {"worlds/w1.json",
     R"({"worldName": "Meadow", "levels": [{"template": "one", "startingMoney": 50,
         "currencyReward": 7}]})"},
    {"levels.json", R"({"levels": [{"name": "one", "buildings": [{"template": "Tower",
         "z": 20}]}]})"},
    {"buildings.json",
     R"({"guards": {"melee": {"id": "Guard"}, "ranged": {"id": "Archer"}},
         "buildings": [{"name": "Hut", "health": 250, "width": 3, "height": 4, "depth": 3}]})"},
    {"audio/cues.json",
     R"({"groups": {"SFX": "Master"}, "cues": {"hit": {"clips": ["hit.wav"],
         "mixerGroup": "SFX", "volume": {"min": 0.4, "max": 0.6}, "pitch": 1.1}}})"},
};

void Put(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Folder {
    fs::path root = fs::temp_directory_path() / ("bf-fuzz-content-" + std::to_string(getpid()));
    Folder() {
        engine::Log::SetQuiet(true);
        for (const char* dir : {"cards", "worlds", "audio"}) fs::create_directories(root / dir);
        for (const File& f : kFiles) Put(root / f.name, f.valid);
        Put(root / "cards/b.json", R"({"id": "card-b", "template": "Group"})");
        Put(root / "cards/c.json", R"({"id": "card-c", "template": "Group"})");
        // A short mono 16-bit sound for the cue.
        static const char kHeader[] =
            "RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x44\xac\0\0\x88\x58\x01\0\x02\0\x10\0"
            "data\x08\0\0\0";
        std::string wav(kHeader, sizeof kHeader - 1);
        wav.append(8, '\0');
        Put(root / "audio/hit.wav", std::string_view(wav.data(), wav.size()));
        for (const char* name : {"Group", "Tower", "one"})
            game::TemplateRegistry::Register(name, engine::ObjectTemplate(name, [name] {
                                                 return engine::GameObject::Create(name);
                                             }));
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Folder folder;
    if (size == 0) return 0;
    const File& file = kFiles[data[0] % std::size(kFiles)];
    Put(folder.root / file.name,
        std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        switch (data[0] % std::size(kFiles)) {
            case 3:
                game::RegisterLevelTemplates(folder.root);
                break;
            case 4:
                game::LoadBuildingDesign(folder.root);
                break;
            case 5:
                game::AudioLibrary::Load(folder.root / "audio/cues.json");
                break;
            default:
                game::LoadGameDesign(folder.root);
                break;
        }
    } catch (const engine::Error&) {
    }
    Put(folder.root / file.name, file.valid);
    return 0;
}
