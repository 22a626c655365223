/*
 * Loads one JSON file whole when constructed, then copies typed values out of it on request. The
 * constructor throws unless the file parses to an object, so later calls can take the root as one.
 * Key lookups go through Find: an absent key is no error, while a present value of the wrong type
 * ends in Fail, which throws. Callers pass the object to look in and the full field name for
 * messages separately; WarnUnknown only logs.
 */
#include "designdata/JsonReader.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/core/Log.h"

namespace game {

namespace {
// The pointer refers to the value inside obj, so it is good only while that document stays alive
// and unchanged. A key holding null counts as present, and so fails the type checks below.
const nlohmann::json* Find(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}
}  // namespace

JsonReader::JsonReader(const std::filesystem::path& root, const std::filesystem::path& relative)
    : name_(relative.generic_string()) {
    const std::filesystem::path path = root / relative;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw engine::Error(fmt::format("{}: file missing ({})", name_, path.string()));
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, a syntax error yields a discarded value, which is then reported as an
    // engine::Error like the other failures.
    root_ = json::parse(text.str(), nullptr, false);
    if (root_.is_discarded()) throw engine::Error(fmt::format("{}: not valid JSON", name_));
    if (!root_.is_object()) throw engine::Error(fmt::format("{}: expected a JSON object", name_));
}

void JsonReader::Fail(std::string_view field, std::string_view what) const {
    throw engine::Error(fmt::format("{}: {}: {}", name_, field, what));
}

void JsonReader::Warn(std::string_view field, std::string_view what) const {
    engine::Log::Warning("{}: {}: {}", name_, field, what);
}

void JsonReader::Read(const json& obj, const char* key, const std::string& field, bool& out) const {
    if (const json* v = Find(obj, key)) {
        if (!v->is_boolean()) Fail(field, "expected true or false");
        out = v->get<bool>();
    }
}

void JsonReader::Read(const json& obj, const char* key, const std::string& field,
                      std::int32_t& out) const {
    if (const json* v = Find(obj, key)) {
        // Accepts signed and unsigned integers; 3.0 is stored as a float and is refused.
        if (!v->is_number_integer()) Fail(field, "expected a whole number");
        // Tested on the unsigned value first: 18446744073709551615 read as int64 would wrap to -1
        // and pass the range test below.
        const bool tooBig = v->is_number_unsigned() && v->get<std::uint64_t>() > INT32_MAX;
        const auto value = v->get<std::int64_t>();
        if (tooBig || value < INT32_MIN || value > INT32_MAX) Fail(field, "number out of range");
        out = static_cast<std::int32_t>(value);
    }
}

void JsonReader::Read(const json& obj, const char* key, const std::string& field,
                      float& out) const {
    if (const json* v = Find(obj, key)) {
        if (!v->is_number()) Fail(field, "expected a number");
        const double value = v->get<double>();
        // Written as a negated <= so that NaN fails too. 1e39 fits a double but exceeds the float
        // maximum of about 3.4e38, so it is refused before the cast.
        if (!(std::abs(value) <= std::numeric_limits<float>::max()))
            Fail(field, "number out of range");
        out = static_cast<float>(value);
    }
}

void JsonReader::Read(const json& obj, const char* key, const std::string& field, std::int32_t& out,
                      const NumberRange& range) const {
    // out is overwritten before the check, so after a throw it may hold the refused value.
    Read(obj, key, field, out);
    Check(field, out, range);
}

void JsonReader::Read(const json& obj, const char* key, const std::string& field, float& out,
                      const NumberRange& range) const {
    Read(obj, key, field, out);
    Check(field, out, range);
}

void JsonReader::Check(std::string_view field, std::int32_t value, const NumberRange& range) const {
    if (const std::string problem = OutOfRange(value, range); !problem.empty())
        Fail(field, problem);
}

void JsonReader::Check(std::string_view field, float value, const NumberRange& range) const {
    if (const std::string problem = OutOfRange(value, range); !problem.empty())
        Fail(field, problem);
}

void JsonReader::ReadName(const json& obj, const char* key, const std::string& field,
                          std::string& out) const {
    Read(obj, key, field, out);
    // Looks the key up again because Read does not tell whether it found one; a default left in
    // out is not checked.
    if (Find(obj, key)) CheckName(field, out);
}

void JsonReader::CheckName(std::string_view field, std::string_view name) const {
    if (!IsPlainName(name))
        Fail(field, fmt::format("'{}' is not a plain name (letters, digits, _ and -)", name));
}

void JsonReader::Read(const json& obj, const char* key, const std::string& field,
                      std::string& out) const {
    if (const json* v = Find(obj, key)) {
        if (!v->is_string()) Fail(field, "expected a text");
        out = v->get<std::string>();
    }
}

const nlohmann::json* JsonReader::Object(const json& obj, const char* key,
                                         const std::string& field) const {
    const json* v = Find(obj, key);
    if (v && !v->is_object()) Fail(field, "expected an object");
    return v;
}

const nlohmann::json* JsonReader::List(const json& obj, const char* key,
                                       const std::string& field) const {
    const json* v = Find(obj, key);
    if (v && !v->is_array()) Fail(field, "expected a list");
    return v;
}

// key is both the lookup key and the name in messages, so a nested list would be reported without
// its parent. Order and duplicates are kept, and the first bad entry throws.
std::vector<std::string> JsonReader::Names(const json& obj, const char* key) const {
    std::vector<std::string> names;
    const json* v = Find(obj, key);
    if (!v) return names;
    if (!v->is_array()) Fail(key, "expected a list of names");
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (!(*v)[i].is_string()) Fail(fmt::format("{}[{}]", key, i), "expected a text");
        names.push_back((*v)[i].get<std::string>());
        CheckName(fmt::format("{}[{}]", key, i), names.back());
    }
    return names;
}

// Looks at the direct members of obj only, so each nested object needs its own call. prefix brings
// its own dot: "levels[0]." and "nmae" give "levels[0].nmae".
void JsonReader::WarnUnknown(const json& obj, std::string_view prefix,
                             std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : obj.items()) {
        bool found = false;
        for (std::string_view k : known) found |= k == key;
        if (!found) Warn(fmt::format("{}{}", prefix, key), "unknown field ignored");
    }
}

}  // namespace game
