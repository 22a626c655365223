#pragma once
// JsonReader: one content data file being read. Every error is an engine::Error whose message is
// one line naming the file and the field. Fields are optional: an absent one leaves its value as
// it was (the record's default). Members that no field reads are reported as warnings, since a
// misspelt field would otherwise fall back to its default silently.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "designdata/ContentChecks.h"
#include "foundation/Registry.h"

namespace game {

class JsonReader {
public:
    using json = nlohmann::json;

    // Reads root / relative; `relative` is the name used in messages.
    JsonReader(const std::filesystem::path& root, const std::filesystem::path& relative);

    const json& Root() const { return root_; }

    [[noreturn]] void Fail(std::string_view field, std::string_view what) const;
    void Warn(std::string_view field, std::string_view what) const;

    // obj[key] into out when present; `field` is the full name used in messages.
    void Read(const json& obj, const char* key, const std::string& field, bool& out) const;
    void Read(const json& obj, const char* key, const std::string& field, std::int32_t& out) const;
    void Read(const json& obj, const char* key, const std::string& field, float& out) const;
    void Read(const json& obj, const char* key, const std::string& field, std::string& out) const;
    // The same, then the value (read or default) must lie in `range`.
    void Read(const json& obj, const char* key, const std::string& field, std::int32_t& out,
              const NumberRange& range) const;
    void Read(const json& obj, const char* key, const std::string& field, float& out,
              const NumberRange& range) const;
    // Fails naming `field` when value is outside range.
    void Check(std::string_view field, std::int32_t value, const NumberRange& range) const;
    void Check(std::string_view field, float value, const NumberRange& range) const;
    // A text that must be a plain name (ContentChecks.h) when present.
    void ReadName(const json& obj, const char* key, const std::string& field,
                  std::string& out) const;
    // Fails naming `field` when name is not a plain name.
    void CheckName(std::string_view field, std::string_view name) const;
    // A nested object, or none when absent.
    const json* Object(const json& obj, const char* key, const std::string& field) const;
    // A list of objects, or none when absent.
    const json* List(const json& obj, const char* key, const std::string& field) const;
    // A list of plain names; empty when absent.
    std::vector<std::string> Names(const json& obj, const char* key) const;
    // An asset name (a plain name) resolved through its registry; absent or empty leaves `out`
    // unset.
    template <class T>
    void ReadAsset(const json& obj, const char* key, const std::string& field, T& out) const {
        std::string name;
        Read(obj, key, field, name);
        if (name.empty()) return;
        CheckName(field, name);
        const T* found = Registry<T>::Find(name);
        if (!found) Fail(field, fmt::format("unknown name '{}'", name));
        out = *found;
    }
    void WarnUnknown(const json& obj, std::string_view prefix,
                     std::initializer_list<std::string_view> known) const;

private:
    std::string name_;
    json root_;
};

}  // namespace game
