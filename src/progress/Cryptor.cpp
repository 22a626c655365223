/*
 * Turns text into one encrypted Base64 string and back. The public functions convert between text,
 * Base64 and bytes, while the private byte overloads assemble and split the salt, vector and
 * ciphertext. Both directions derive the key in SetupCipher; the salt is stored in front
 * unencrypted, so that Decrypt can repeat the derivation.
 */
#include "progress/Cryptor.h"

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/SecureRandom.h"

namespace game {

engine::Rijndael Cryptor::SetupCipher(std::string_view password,
                                      std::span<const std::uint8_t> salt) {
    // KeySize counts bits and the derivation takes bytes: 256 / 8 = 32.
    const auto key = engine::Pbkdf2HmacSha1(password, salt, Iterations, KeySize / 8);
    return engine::Rijndael(key, BlockSize);
}

std::vector<std::uint8_t> Cryptor::Encrypt(std::span<const std::uint8_t> src,
                                           std::string_view password) {
    const auto salt = engine::SecureRandom::Bytes(BufferKeySize);
    const engine::Rijndael cipher = SetupCipher(password, salt);
    // A block is 32 bytes, equal to BufferKeySize, which Decrypt relies on when it cuts the vector
    // out.
    const auto iv = engine::SecureRandom::Bytes(cipher.BlockBytes());
    const auto ciphertext = cipher.EncryptCbc(iv, src);

    std::vector<std::uint8_t> out;
    out.reserve(salt.size() + iv.size() + ciphertext.size());
    out.insert(out.end(), salt.begin(), salt.end());
    out.insert(out.end(), iv.begin(), iv.end());
    out.insert(out.end(), ciphertext.begin(), ciphertext.end());
    return out;
}

std::vector<std::uint8_t> Cryptor::Decrypt(std::span<const std::uint8_t> src,
                                           std::string_view password) {
    constexpr std::size_t kHeader = 2 * BufferKeySize;
    // The header is 64 bytes and padding adds at least one block even to empty text, so 96 is the
    // minimum. An input of 100 bytes fails the next test, as 36 is no multiple of 32.
    if (src.size() < kHeader + BlockSize / 8)
        throw engine::Error("too short for salt, initialisation vector and data");
    if ((src.size() - kHeader) % (BlockSize / 8) != 0)
        throw engine::Error("the data is not whole cipher blocks");
    const engine::Rijndael cipher = SetupCipher(password, src.subspan(0, BufferKeySize));
    auto plain = cipher.DecryptCbc(src.subspan(BufferKeySize, BufferKeySize), src.subspan(kHeader));
    if (!plain) throw engine::Error("wrong password or damaged data");
    return std::move(*plain);
}

std::string Cryptor::Encrypt(std::string_view text, std::string_view password) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // The span argument selects the private byte overload, so this does not call itself.
    return engine::Base64::Encode(Encrypt(std::span(bytes, text.size()), password));
}

std::string Cryptor::Decrypt(std::string_view encrtpted, std::string_view password) {
    const auto bytes = engine::Base64::Decode(encrtpted);
    if (!bytes) throw engine::Error("not Base64");
    const auto plain = Decrypt(std::span<const std::uint8_t>(*bytes), password);
    return std::string(plain.begin(), plain.end());
}

}  // namespace game
