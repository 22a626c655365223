/*
 * Converts bytes to Base64 text and back through OpenSSL's EVP block functions. Decoding checks
 * length, alphabet and padding itself before the library sees the text.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

namespace engine {
namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::string Base64::Encode(std::span<const std::uint8_t> bytes) {
    // Each started group of three bytes takes four characters: 4 bytes give 4 * ((4 + 2) / 3) = 8.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    if (bytes.empty()) return text;
    // The call also writes a terminating NUL, which lands on the string's own terminator.
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::vector<std::uint8_t>> Base64::Decode(std::string_view text) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c)) compact.push_back(c);
    if (compact.size() % 4 != 0) return std::nullopt;

    std::size_t padding = 0;
    while (padding < 2 && padding < compact.size() && compact[compact.size() - 1 - padding] == '=')
        ++padding;
    // Only the last two characters may count as padding, so an "=" anywhere else, as in "A===",
    // fails here.
    for (std::size_t i = 0; i + padding < compact.size(); ++i)
        if (!IsAlphabet(compact[i])) return std::nullopt;

    std::vector<std::uint8_t> bytes(compact.size() / 4 * 3);
    if (compact.empty()) return bytes;
    const int decoded =
        EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(compact.data()),
                        static_cast<int>(compact.size()));
    if (decoded < 0 || static_cast<std::size_t>(decoded) != bytes.size()) return std::nullopt;
    // The library decodes padding as zero bytes: "TQ==" gives 3 bytes, and dropping 2 leaves 1.
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace engine
