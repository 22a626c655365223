#pragma once
// Cryptor: the stored form of a save file.
//
//   file     = Base64 (standard alphabet, "=" padding, one line, no newline) of
//   bytes    = salt (32 random bytes) | initialisation vector (32 random bytes) | ciphertext
//   cipher   = Rijndael, 256-bit block and key, CBC, PKCS #7 padding to whole 32-byte blocks
//   key      = PBKDF2-HMAC-SHA1(UTF-8 password, salt, 1000 iterations), first 32 bytes
//   plaintext= the record's UTF-8 JSON text
//
// Salt and initialisation vector are new for every write, so two writes of the same text
// differ; both decrypt to it. Decoded files are therefore 64 + 32 k bytes long, k >= 1.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/crypto/Rijndael.h"

namespace game {

class Cryptor {
public:
    static constexpr std::int32_t BufferKeySize = 32;  // bytes of salt, key and stored IV
    static constexpr std::int32_t BlockSize = 256;     // cipher block, bits
    static constexpr std::int32_t KeySize = 256;       // cipher key, bits
    static constexpr int Iterations = 1000;

    // The Base64 text of the encrypted UTF-8 bytes of `text`. Throws std::runtime_error only
    // when the system's random source fails.
    static std::string Encrypt(std::string_view text, std::string_view password);
    // The decrypted text. Throws engine::Error with a short reason ("not Base64", "wrong
    // password or damaged data", ...) for text that is not a save file of this password.
    static std::string Decrypt(std::string_view encrtpted, std::string_view password);

private:
    static std::vector<std::uint8_t> Encrypt(std::span<const std::uint8_t> src,
                                             std::string_view password);
    static std::vector<std::uint8_t> Decrypt(std::span<const std::uint8_t> src,
                                             std::string_view password);
    static engine::Rijndael SetupCipher(std::string_view password,
                                        std::span<const std::uint8_t> salt);
};

}  // namespace game
