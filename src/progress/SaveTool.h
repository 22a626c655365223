#pragma once
// The save tool for support and testing: `bannerfall [--data-dir DIR] save show|reset`.
//
//   show   for each record file in load order, one line on stdout:
//            NAME: <the decrypted JSON text exactly as stored>
//            NAME: missing
//            NAME: unreadable (REASON)
//          read through the game's own loading code; changes nothing on disk.
//   reset  moves each record file that exists aside as <name>.corrupt-<UTC time> (and its
//          .bak the same way), so the next start is a first start; one line per file:
//            NAME: moved to PATH        or        NAME: missing
//
// `args` are the words after "save". Returns the exit status: 0 done; 1 a file was unreadable
// (show) or could not be moved (reset); 2 usage error (a usage line on stderr).
#include <string>
#include <vector>

namespace game {

int RunSaveTool(const std::vector<std::string>& args);

}  // namespace game
