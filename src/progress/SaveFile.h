#pragma once
// Reading one save file onto its record: the one code path of the game's loader and of the
// save tool. Changes nothing on disk.
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class SaveData;

struct SaveFileRead {
    // Unreadable: the file's contents are damaged. Inaccessible: the file is there but cannot be
    // read at all (permissions, I/O error, not a regular file); its contents are unknown.
    enum class Status { Missing, Loaded, Unreadable, Inaccessible };
    Status status = Status::Missing;
    std::string json;    // Loaded: the decrypted text exactly as stored
    std::string reason;  // Unreadable, Inaccessible: why, in a few words (never the password)
};

// Reads, decrypts and parses the file and applies it onto `record`. The record changes only
// when the whole file is good (status Loaded).
SaveFileRead ReadSaveFile(const std::filesystem::path& path, std::string_view password,
                          SaveData& record);

// The same for the stored text of a file (Loaded or Unreadable).
SaveFileRead ApplySaveText(std::string_view stored, std::string_view password, SaveData& record);

}  // namespace game
