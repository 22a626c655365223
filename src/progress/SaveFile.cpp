/*
 * Turns a stored save file into a filled record. ReadSaveFile fetches the text, and ApplySaveText
 * decrypts it, parses it and applies it to the record, handing back failures of these steps as a
 * status with a reason.
 */
#include "progress/SaveFile.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/File.h"
#include "progress/Cryptor.h"
#include "progress/SaveData.h"

namespace game {

SaveFileRead ReadSaveFile(const std::filesystem::path& path, std::string_view password,
                          SaveData& record) {
    SaveFileRead result;
    std::string error;
    bool missing = false;
    const auto text = engine::File::ReadAll(path, &error, &missing);
    // A result starts out as Missing, so only a file that is there but failed to open needs its
    // own status and reason.
    if (!text) {
        if (!missing) {
            result.status = SaveFileRead::Status::Inaccessible;
            result.reason = error;
        }
        return result;
    }
    return ApplySaveText(*text, password, record);
}

SaveFileRead ApplySaveText(std::string_view stored, std::string_view password, SaveData& record) {
    SaveFileRead result;
    result.status = SaveFileRead::Status::Unreadable;
    // Text files may start with a UTF-8 byte-order mark; it is not part of the Base64.
    if (stored.starts_with("\xEF\xBB\xBF")) stored.remove_prefix(3);

    try {
        std::string json = Cryptor::Decrypt(stored, password);
        const auto parsed = nlohmann::json::parse(json);
        // Throws before changing the record when a member is bad, so Loaded is set only once this
        // has returned.
        record.ApplyJson(parsed);
        result.status = SaveFileRead::Status::Loaded;
        result.json = std::move(json);
    } catch (const nlohmann::json::parse_error& e) {
        result.reason = fmt::format("not JSON (at byte {})", e.byte);
    } catch (const std::exception& e) {
        result.reason = e.what();
    }
    return result;
}

}  // namespace game
