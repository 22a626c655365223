#pragma once
// StateDump: the game's state as one JSON object, what the script command `dump` prints and
// `expect` reads, and what tests can check the same way. Its keys, in the order printed, are
// the entries of one table in StateDump.cpp: a new key is one entry there (its name and the
// function that reads it) and a line in the README's list.
#include <initializer_list>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace game {

nlohmann::ordered_json DumpGameState();
// Only the named keys of the dump (unknown names are left out), for callers that read a few
// keys every frame.
nlohmann::ordered_json DumpGameState(std::initializer_list<std::string_view> keys);

// The value at a dotted key of a dump ("save.currency", "slotCosts.0", "buildings.1.dead"),
// where LIST.count is a list's length; none when the dump has no such key.
std::optional<nlohmann::ordered_json> DumpValue(const nlohmann::ordered_json& dump,
                                                std::string_view key);

}  // namespace game
