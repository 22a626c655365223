/*
 * Reads typed members out of a parsed JSON object, with one overload per field type. Both the
 * single integer and the list overload go through ToInt32, which holds the range check.
 */
#include "progress/SaveJson.h"

#include <limits>

#include "engine/core/Log.h"

namespace game::save_json {

using nlohmann::json;

std::int32_t ToInt32(const json& value, const std::string& what) {
    // Must come before the signed test, because is_number_integer is also true for unsigned
    // values: 18446744073709551615 read as int64 would turn into -1 and pass. Here 2147483647 is
    // accepted and 2147483648 drops to the throw.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <=
            static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return static_cast<std::int32_t>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() &&
            n <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(n);
    }
    // Also reached by values that are no integer at all, such as 3.0, "3" or null.
    throw engine::Error(what + " is not a 32-bit integer");
}

void Read(const json& object, const char* name, std::int32_t& field) {
    const auto it = object.find(name);
    if (it != object.end()) field = ToInt32(*it, name);
}

void Read(const json& object, const char* name, bool& field) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    if (!it->is_boolean()) throw engine::Error(std::string(name) + " is not true or false");
    field = it->get<bool>();
}

void Read(const json& object, const char* name, std::string& field) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    // null is how some writers spell an absent text; it reads as "", the text written for it.
    if (it->is_null()) {
        field.clear();
        return;
    }
    if (!it->is_string()) throw engine::Error(std::string(name) + " is not a string");
    field = it->get<std::string>();
}

void Read(const json& object, const char* name, std::vector<std::int32_t>& field) {
    const auto it = object.find(name);
    if (it == object.end()) return;
    if (!it->is_array()) throw engine::Error(std::string(name) + " is not a list");
    // Elements are gathered apart from the field, so a bad one leaves the old list whole. Its
    // error carries the index: a text as third element is reported as name[2].
    std::vector<std::int32_t> values;
    values.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i)
        values.push_back(ToInt32((*it)[i], std::string(name) + "[" + std::to_string(i) + "]"));
    field = std::move(values);
}

}  // namespace game::save_json
