#pragma once
// Reading one save file onto its record: the one code path of the game's loader and of the
// save tool. Changes nothing on disk.
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

class SaveData;

struct SaveFileRead {
    enum class Status { Missing, Loaded, Unreadable };
    Status status = Status::Missing;
    std::string json;    // Loaded: the decrypted text exactly as stored
    std::string reason;  // Unreadable: why, in a few words (never the password)
};

// Reads, decrypts and parses the file and applies it onto `record`. The record changes only
// when the whole file is good (status Loaded).
SaveFileRead ReadSaveFile(const std::filesystem::path& path, std::string_view password,
                          SaveData& record);

// The same for the stored text of a file (Loaded or Unreadable).
SaveFileRead ApplySaveText(std::string_view stored, std::string_view password, SaveData& record);

}  // namespace game
