#pragma once
// The Rijndael block cipher for block and key lengths of 128, 192 and 256 bits, with CBC chaining
// and PKCS #7 padding. A 128-bit block is AES; the save files use the 256-bit block, which no
// system library offers.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Rijndael {
public:
    // blockBits and key.size() * 8 must each be 128, 192 or 256; anything else throws
    // std::invalid_argument.
    Rijndael(std::span<const std::uint8_t> key, int blockBits);

    static bool IsValidSize(int bits) { return bits == 128 || bits == 192 || bits == 256; }

    std::size_t BlockBytes() const { return static_cast<std::size_t>(nb_) * 4; }

    // One block of BlockBytes() bytes; in and out may be the same buffer.
    void EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
    void DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

    // CBC with PKCS #7 padding: the result is a whole number of blocks, at least one (a plaintext
    // that fills whole blocks gets a full block of padding). iv is one block.
    std::vector<std::uint8_t> EncryptCbc(std::span<const std::uint8_t> iv,
                                         std::span<const std::uint8_t> plaintext) const;
    // Empty when the ciphertext is not a positive whole number of blocks or its padding is not
    // valid PKCS #7 (a wrong key or damaged data, nearly always).
    std::optional<std::vector<std::uint8_t>> DecryptCbc(
        std::span<const std::uint8_t> iv, std::span<const std::uint8_t> ciphertext) const;

private:
    int nb_;      // block length in 32-bit columns
    int rounds_;  // 10, 12 or 14
    // Round keys, (rounds_ + 1) * nb_ columns of 4 bytes, for at most 8 columns and 14 rounds.
    std::array<std::uint8_t, 15 * 32> roundKeys_{};
};

}  // namespace engine
