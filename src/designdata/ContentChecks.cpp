/*
 * Number checks answer with text, where an empty string means the value is in range, and name
 * checks answer with a bool; both OutOfRange overloads go through one template, so integers and
 * floats follow the same comparisons.
 */
#include "designdata/ContentChecks.h"

#include <fmt/format.h>

namespace game {

namespace {
template <class T>
std::string Problem(T value, const NumberRange& range) {
    const double v = value;
    // Written as a negation so that NaN, for which each comparison is false, is reported instead
    // of passing.
    if (range.aboveMin && !(v > range.min))
        return fmt::format("{} is not above {}", value, range.min);
    if (!range.aboveMin && !(v >= range.min))
        return fmt::format("{} is below {}", value, range.min);
    if (!(v <= range.max)) return fmt::format("{} is above {}", value, range.max);
    return "";
}
}  // namespace

std::string OutOfRange(std::int32_t value, const NumberRange& range) {
    return Problem(value, range);
}
std::string OutOfRange(float value, const NumberRange& range) {
    return Problem(value, range);
}

bool IsPlainName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '-') return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

bool IsPlainFileName(std::string_view name) {
    // Splits at the first dot, so "a.b.wav" gives the extension "b.wav", whose own dot makes
    // IsPlainName refuse it.
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view extension = name.substr(dot + 1);
    return IsPlainName(name.substr(0, dot)) && IsPlainName(extension) &&
           extension.find('-') == std::string_view::npos;
}

}  // namespace game
