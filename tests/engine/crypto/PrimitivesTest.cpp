/*
 * Checks key derivation and Base64 against published vectors, and the random source for size and
 * freshness. Text inputs pass through Bytes, and derived keys are compared as hex so that a
 * failure can be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "Hex.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Pbkdf2.h"
#include "engine/crypto/SecureRandom.h"

namespace {

// Copies by length, so zero bytes inside the text are kept.
std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// RFC 6070 (the 16777216-iteration case is left out for time).
TEST(Pbkdf2HmacSha1, Rfc6070Vectors) {
    struct Case {
        std::string password, salt;
        int iterations;
        const char* key;
    };
    // The last row gives its lengths explicitly: built from a plain literal, the strings would end
    // at the embedded zero, as "pass" and "sa".
    const Case cases[] = {
        {"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096,
         "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases) {
        const std::string expected = c.key;
        // The key length asked for comes from the expected text: 40 digits mean 20 bytes. The row
        // with 50 digits asks for 25, more than one SHA-1 output, so a second block has to be
        // derived and cut.
        EXPECT_EQ(ToHex(engine::Pbkdf2HmacSha1(c.password, Bytes(c.salt), c.iterations,
                                               expected.size() / 2)),
                  expected)
            << c.password << " " << c.iterations;
    }
}

// RFC 4648 section 10.
TEST(Base64, Rfc4648VectorsBothWays) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(engine::Base64::Encode(Bytes(plain)), encoded);
        EXPECT_EQ(engine::Base64::Decode(encoded), Bytes(plain)) << encoded;
    }
    // These bits split into the values 62, 63, 62, 63, the last two symbols of the alphabet, which
    // the vectors above do not reach.
    const std::vector<std::uint8_t> high = {0xfb, 0xff, 0xbf};
    EXPECT_EQ(engine::Base64::Encode(high), "+/+/");
    EXPECT_EQ(engine::Base64::Decode("+/+/"), high);
}

TEST(Base64, DecodeSkipsWhitespaceAndRejectsMalformedText) {
    EXPECT_EQ(engine::Base64::Decode("Zm9v\r\nYmFy\n"), Bytes("foobar"));
    // The rows cover wrong or missing padding, a lone symbol, a foreign character, padding at the
    // front or in the middle, data after the padding, and the URL alphabet.
    for (const char* bad :
         {"Zg=", "Z===", "Zm9", "Zm9v!A==", "=Zm9", "Zm=v", "Zg==Zg==", "Zm9v-_=="}) {
        EXPECT_FALSE(engine::Base64::Decode(bad).has_value()) << bad;
    }
}

TEST(SecureRandom, FillsWithFreshBytes) {
    const auto a = engine::SecureRandom::Bytes(32), b = engine::SecureRandom::Bytes(32);
    EXPECT_EQ(a.size(), 32u);
    // Two equal draws of 32 bytes are too unlikely to happen by chance.
    EXPECT_NE(a, b);
    EXPECT_NE(a, std::vector<std::uint8_t>(32, 0));
}

}  // namespace
