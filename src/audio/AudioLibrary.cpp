/*
 * Reads the cue file into a mixer and a list of cues, checking values as it goes. Groups are read
 * before cues, because a cue's mixer group is looked up among those already added. The first
 * problem throws with the file and field, and the half-built library is destroyed with it. Cues
 * enter the registry only after the whole file has passed, so a file that fails these checks
 * leaves no pointers to dead cues there.
 */
#include "audio/AudioLibrary.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "designdata/ContentChecks.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "foundation/Registry.h"

namespace game {

namespace {

using json = nlohmann::ordered_json;  // groups are read in file order

struct PriorityName {
    std::string_view name;
    PriorityLevel level;
};
constexpr PriorityName kPriorities[] = {{"Highest", PriorityLevel::Highest},
                                        {"High", PriorityLevel::High},
                                        {"Standard", PriorityLevel::Standard},
                                        {"Low", PriorityLevel::Low},
                                        {"VeryLow", PriorityLevel::VeryLow}};

// Reads and checks the values of one file; its checks all fail through Fail, so the error names
// the file and the field.
class CueReader {
public:
    explicit CueReader(std::string file) : file_(std::move(file)) {}

    // Does not return, so callers go straight on to use the value they checked, with no else
    // branch.
    [[noreturn]] void Fail(std::string_view field, std::string_view what) const {
        throw engine::Error(fmt::format("{}: {}: {}", file_, field, what));
    }

    // An absent key gives the fallback unchecked; a key that is present must hold a number within
    // the range, so even null is refused.
    float Number(const json& cue, const char* key, const std::string& field, float fallback,
                 const NumberRange& range) const {
        auto it = cue.find(key);
        if (it == cue.end()) return fallback;
        if (!it->is_number()) Fail(field + "." + key, "expected a number");
        const double read = it->get<double>();
        // Checked before the cast, because converting a double beyond float's range is undefined:
        // 1e39 is a valid double, but float ends near 3.4e38. The negated comparison also catches
        // NaN, for which <= is false.
        if (!(std::abs(read) <= std::numeric_limits<float>::max()))
            Fail(field + "." + key, "number out of range");
        const float value = static_cast<float>(read);
        if (const std::string problem = OutOfRange(value, range); !problem.empty())
            Fail(field + "." + key, problem);
        return value;
    }

    // Accepts a plain number or an object with min and max; an end that is left out keeps the
    // default's. With the default pitch of 1, {"min": 0.9} gives 0.9 to 1, while {"min": 1.2}
    // fails because min ends up above max.
    FloatRange Range(const json& cue, const char* key, const std::string& field,
                     FloatRange fallback, const NumberRange& range) const {
        auto it = cue.find(key);
        if (it == cue.end()) return fallback;
        const std::string name = field + "." + key;
        if (it->is_number()) {
            const float value = Number(cue, key, field, 0, range);
            return FloatRange(value);
        }
        if (!it->is_object()) Fail(name, "expected a number or {\"min\": .., \"max\": ..}");
        const FloatRange drawn(Number(*it, "min", name, fallback.min, range),
                               Number(*it, "max", name, fallback.max, range));
        if (drawn.min > drawn.max)
            Fail(name, fmt::format("min {} is above max {}", drawn.min, drawn.max));
        return drawn;
    }

    void Name(const std::string& field, std::string_view name) const {
        if (!IsPlainName(name))
            Fail(field, fmt::format("'{}' is not a plain name (letters, digits, _ and -)", name));
    }

private:
    std::string file_;
};

}  // namespace

std::unique_ptr<AudioLibrary> AudioLibrary::Load(const std::filesystem::path& cueFile) {
    const std::string file = cueFile.generic_string();
    std::ifstream in(cueFile, std::ios::binary);
    if (!in) throw engine::Error(fmt::format("{}: file missing", file));
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, bad JSON comes back as a discarded value, so the error can
    // carry the file's name.
    const json root = json::parse(text.str(), nullptr, false);
    if (root.is_discarded()) throw engine::Error(fmt::format("{}: not valid JSON", file));
    if (!root.is_object()) throw engine::Error(fmt::format("{}: expected a JSON object", file));
    const CueReader r(file);

    auto library = std::make_unique<AudioLibrary>();
    engine::AudioMixer& mixer = library->mixer_;
    if (auto groups = root.find("groups"); groups != root.end()) {
        if (!groups->is_object()) r.Fail("groups", "expected an object of group: parent");
        for (const auto& [name, parent] : groups->items()) {
            const std::string field = "groups." + name;
            r.Name(field, name);
            if (!parent.is_string()) r.Fail(field, "expected the name of the parent group");
            // A parent must already be in the mixer, so the file lists groups from the root down:
            // after "SFX": "Master", an entry "Hits": "SFX" may follow.
            auto parentGroup = mixer.FindGroup(parent.get<std::string>());
            if (!parentGroup) r.Fail(field, "unknown parent group (list parents first)");
            // This also refuses a group that takes the name of the built-in Master.
            if (mixer.FindGroup(name)) r.Fail(field, "repeated group");
            mixer.AddGroup(name, parentGroup);
        }
    }

    auto cues = root.find("cues");
    if (cues == root.end() || !cues->is_object()) r.Fail("cues", "expected an object of cues");
    for (const auto& [name, cue] : cues->items()) {
        const std::string field = "cues." + name;
        r.Name(field, name);
        if (!cue.is_object()) r.Fail(field, "expected an object");
        auto data = std::make_unique<AudioData>();
        data->name = name;

        auto clips = cue.find("clips");
        if (clips == cue.end() || !clips->is_array() || clips->empty())
            r.Fail(field + ".clips", "expected a list of at least one clip file");
        for (const json& clip : *clips) {
            if (!clip.is_string()) r.Fail(field + ".clips", "expected clip file names");
            // A file of the audio folder itself, never a path out of it.
            if (!IsPlainFileName(clip.get<std::string>()))
                r.Fail(field + ".clips", fmt::format("'{}' is not a plain file name (name.wav)",
                                                     clip.get<std::string>()));
            const std::filesystem::path path = cueFile.parent_path() / clip.get<std::string>();
            // A loader error is thrown again with the cue's field in front, so the message shows
            // which cue named the clip.
            try {
                data->clips.push_back(engine::AudioClip::LoadWav(path.string()));
            } catch (const engine::Error& e) {
                r.Fail(field + ".clips", e.what());
            }
        }

        if (auto group = cue.find("mixerGroup"); group != cue.end()) {
            if (!group->is_string()) r.Fail(field + ".mixerGroup", "expected a group name");
            data->mixerGroup = mixer.FindGroup(group->get<std::string>());
            if (!data->mixerGroup) r.Fail(field + ".mixerGroup", "unknown group");
        } else {
            data->mixerGroup = mixer.Master();
        }
        if (auto looping = cue.find("looping"); looping != cue.end()) {
            if (!looping->is_boolean()) r.Fail(field + ".looping", "expected true or false");
            data->looping = looping->get<bool>();
        }
        // Passing the field's current value as the fallback keeps the defaults in AudioData alone.
        data->volume = r.Range(cue, "volume", field, data->volume, {0, 1});
        data->pitch = r.Range(cue, "pitch", field, data->pitch, {0.1, 4});
        data->delay = r.Number(cue, "delay", field, data->delay, {0, 60});
        data->reverbZoneMix = r.Number(cue, "reverbZoneMix", field, data->reverbZoneMix, {0, 1.1});
        data->spatialBlend = r.Number(cue, "spatialBlend", field, data->spatialBlend, {0, 1});
        if (auto priority = cue.find("priorityLevel"); priority != cue.end()) {
            bool known = false;
            for (const PriorityName& p : kPriorities) {
                // The type test comes first because get<std::string> throws the JSON library's own
                // error on a non-string; this way such a value ends in Fail below, like an unknown
                // name.
                if (priority->is_string() && priority->get<std::string>() == p.name) {
                    data->priorityLevel = p.level;
                    known = true;
                }
            }
            if (!known)
                r.Fail(field + ".priorityLevel",
                       "expected Highest, High, Standard, Low or VeryLow");
        }
        library->cues_.push_back(std::move(data));
    }

    // The registry gets raw pointers. Each cue is its own heap object, so its address stays the
    // same when the library pointer is handed to the caller.
    for (const auto& cue : library->cues_)
        Registry<const AudioData*>::Register(cue->name, cue.get());
    return library;
}

// A linear scan by exact name; the cue still belongs to the library.
const AudioData* AudioLibrary::Find(std::string_view name) const {
    for (const auto& cue : cues_)
        if (cue->name == name) return cue.get();
    return nullptr;
}

}  // namespace game
