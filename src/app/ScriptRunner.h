#pragma once
// The script runner: the game's automation surface for QA and designers. Runs one command per
// line on the fixed frame clock against the loaded game scene (`#` starts a comment). Pointer
// commands go through the real input layer at screen positions (pixels, origin top left).
//
//   wait SECONDS | frames N                       step the clock
//   press X Y | move X Y | release                the primary pointer (each steps one frame)
//   drag slot K cell I J                          press on slot K's card, move in small steps to
//                                                 cell [I, J], release
//   tap slot K                                    press and release on slot K's card
//   move cell I J cell I2 J2                      pick up the group at one cell, drop it on another
//   click NAME                                    press and release on the centre of the active UI
//                                                 element with that object name
//   key NAME down|up|tap
//   dump                                          one line of JSON with the game's state
//   expect KEY OP VALUE                           OP: == != < <= > >=; KEY: a dump key, dotted
//                                                 into objects and lists (save.currency,
//                                                 slotCosts.0, buildings.1.dead), or LIST.count
//   screenshot FILE                               when a GL context can be had
//   coins N                                       sets the level's coins to N (QA: try what the
//                                                 level's money cannot pay for)
//   stats                                         one line of JSON: living units and, with a GL
//                                                 context, the renderer's draw calls, triangles,
//                                                 build time and the frame's wall time
//
// Returns 0 when every line ran and every expectation held, 1 otherwise (each failure is
// reported with its line number and both values), 2 for a malformed script (nothing runs).
#include <string>

#include <nlohmann/json.hpp>

namespace game {

int RunScript(const std::string& path);

// The state that `dump` prints and `expect` reads.
nlohmann::ordered_json DumpGameState();

}  // namespace game
