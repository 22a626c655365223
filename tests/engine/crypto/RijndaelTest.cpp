/*
 * Checks the block cipher in two layers. Single blocks are compared with published answers for
 * blocks of 128, 192 and 256 bits, encrypted and then decrypted back. CBC mode with padding is
 * compared with OpenSSL where the block is that of AES, and by round trips for the 256-bit block,
 * which AES does not have. The remaining tests feed wrong lengths, broken padding and unsupported
 * sizes: decryption reports these by an empty optional, the constructor by an exception.
 */
#include "engine/crypto/Rijndael.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "Hex.h"

namespace {

// One row of a table, all in hex. The block size is not stored: it follows from the length of the
// plaintext.
struct KnownAnswer {
    const char* key;
    const char* plaintext;
    const char* ciphertext;
    int iterations;  // the plaintext is encrypted this many times in a row
};

// The tables mix upper and lower case while ToHex writes lower case. The lambda takes unsigned
// char because std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Runs each row forward and then back, so that a wrong decryption shows up even when the
// encryption is right.
void CheckKnownAnswers(const std::vector<KnownAnswer>& table) {
    for (const KnownAnswer& v : table) {
        SCOPED_TRACE(std::string("key ") + v.key + " plaintext " + v.plaintext);
        const auto key = FromHex(v.key);
        const auto plain = FromHex(v.plaintext);
        // Four bits a digit: a plaintext of 64 digits is 32 bytes and gives a 256-bit block.
        const engine::Rijndael cipher(key, static_cast<int>(plain.size() * 8));
        std::vector<std::uint8_t> block = plain;
        // Works in place, so each result is the input of the next round; this also checks that
        // source and target may be the same buffer.
        for (int i = 0; i < v.iterations; ++i) cipher.EncryptBlock(block.data(), block.data());
        EXPECT_EQ(ToHex(block), Lower(v.ciphertext));
        // As many decryptions as encryptions must lead back to the plaintext.
        for (int i = 0; i < v.iterations; ++i) cipher.DecryptBlock(block.data(), block.data());
        EXPECT_EQ(block, plain);
    }
}

// 256-bit blocks. The first three are the worked examples of the cipher's designers (block 256
// with keys of 128, 192 and 256 bits, as repeated in the Bouncy Castle RijndaelTest); the others
// are from the NESSIE test vectors "Rijndael-256-256.unverified.test-vectors" (sets 1 and 2, and
// set 1 vector 0 iterated 1000 times).
TEST(Rijndael, PublishedVectorsFor256BitBlock) {
    // 32 bytes, used with three key lengths, so these rows differ in the key alone.
    const char* pt = "3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8";
    const char* zero = "0000000000000000000000000000000000000000000000000000000000000000";
    // The rows with a single bit set, in the key or in the plaintext, show a mistake in one
    // position that a denser pattern could hide. The last row repeats the first single-bit key
    // 1000 times, where an error in any round spreads into the final block.
    CheckKnownAnswers({
        {"2b7e151628aed2a6abf7158809cf4f3c", pt,
         "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19", 1},
        {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da5", pt,
         "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2", 1},
        {"2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe", pt,
         "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a", 1},
        {"8000000000000000000000000000000000000000000000000000000000000000", zero,
         "E62ABCE069837B65309BE4EDA2C0E149FE56C07B7082D3287F592C4A4927A277", 1},
        {"4000000000000000000000000000000000000000000000000000000000000000", zero,
         "1F00B4DD622C0B2951F25970B0ED47A65F513112DACA242B5292CA314917BF94", 1},
        {"2000000000000000000000000000000000000000000000000000000000000000", zero,
         "2AA9F4BE159F9F8777561281C1CC4FCD7435E6E855E222426C309838ABD5FFEE", 1},
        {"1000000000000000000000000000000000000000000000000000000000000000", zero,
         "B4ADF28C3A85C337AA3150E3032B941AA49F12F911221DD91A62919CAD447CFB", 1},
        {zero, "8000000000000000000000000000000000000000000000000000000000000000",
         "159A08E46E616E6E9978502010DAFF922EB362E77DCAAF02EAEB7354EB8B8DBA", 1},
        {zero, "4000000000000000000000000000000000000000000000000000000000000000",
         "2756DDECD7558B198962F092D7BA3EEF45D9E287380AAB8E852658092AA9DFA1", 1},
        {zero, "2000000000000000000000000000000000000000000000000000000000000000",
         "87B829FB7B0C16C408151D323FCB8B56EBC0573747D46C2B47BFD533ED3273C9", 1},
        {zero, "1000000000000000000000000000000000000000000000000000000000000000",
         "DB462EEC713D4CC89607DCA35C4FE6E8D618C8BDACD3DD1C0A1B14E6CA8C23C6", 1},
        {"8000000000000000000000000000000000000000000000000000000000000000", zero,
         "16990D2F01F21A61678538BD10F1F231A1DCB8D4E73CDDF6A33B5B5FA2368E14", 1000},
    });
}

// 192-bit block: NESSIE "Rijndael-256-192.unverified.test-vectors", set 1 vector 0, once and
// iterated 1000 times.
TEST(Rijndael, PublishedVectorsFor192BitBlock) {
    // 48 digits, so a 192-bit block, while the key keeps its 256 bits: key and block sizes are
    // independent here.
    const char* zero = "000000000000000000000000000000000000000000000000";
    const char* key = "8000000000000000000000000000000000000000000000000000000000000000";
    CheckKnownAnswers({
        {key, zero, "06EB844DEC23F29F029BE85FDCE578CEC5C663CE0C70403C", 1},
        {key, zero, "3E5ECCD1EC6B225E4AF1992BCCA9253BD16DA75FFE590545", 1000},
    });
}

// 128-bit block, i.e. AES: FIPS-197 appendix C, and the Bouncy Castle RijndaelTest vectors.
TEST(Rijndael, Fips197AesVectors) {
    const char* pt = "00112233445566778899aabbccddeeff";
    // All three key lengths appear, each choosing its own number of rounds. The rows after the
    // first three set one bit in either the key or the plaintext.
    CheckKnownAnswers({
        {"000102030405060708090a0b0c0d0e0f", pt, "69c4e0d86a7b0430d8cdb78070b4c55a", 1},
        {"000102030405060708090a0b0c0d0e0f1011121314151617", pt, "dda97ca4864cdfe06eaf70a0ec0d7191",
         1},
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", pt,
         "8ea2b7ca516745bfeafc49904b496089", 1},
        {"80000000000000000000000000000000", "00000000000000000000000000000000",
         "0EDD33D3C621E546455BD8BA1418BEC8", 1},
        {"00000000000000000000000000000080", "00000000000000000000000000000000",
         "172AEAB3D507678ECAF455C12587ADB7", 1},
        {"000000000000000000000000000000000000000000000000", "80000000000000000000000000000000",
         "6CD02513E8D4DC986B4AFE087A60BD0C", 1},
        {"0000000000000000000000000000000000000000000000000000000000000000",
         "80000000000000000000000000000000", "DDC6BF790C15760D8D9AEB6F9A75FD4E", 1},
    });
}

// With a 128-bit block our CBC and PKCS #7 padding must agree with the system library's AES-CBC
// byte for byte, for every key length and for lengths around the block boundaries.
TEST(Rijndael, CbcWithPaddingMatchesSystemAes) {
    // A fixed seed, so a failing length can be run again with the same bytes.
    std::mt19937 rng(7);
    auto randomBytes = [&](std::size_t n) {
        std::vector<std::uint8_t> v(n);
        for (auto& b : v) b = static_cast<std::uint8_t>(rng());
        return v;
    };
    for (int keyBits : {128, 192, 256}) {
        const EVP_CIPHER* aes = keyBits == 128   ? EVP_aes_128_cbc()
                                : keyBits == 192 ? EVP_aes_192_cbc()
                                                 : EVP_aes_256_cbc();
        // Around the 16-byte block: 15 leaves room for one byte of padding, 16 needs a whole extra
        // block, and 17 begins a second one.
        for (std::size_t length : {0, 1, 15, 16, 17, 31, 32, 33, 100}) {
            SCOPED_TRACE(std::to_string(keyBits) + "-bit key, " + std::to_string(length) +
                         " bytes");
            // The IV is as long as the block, 16 bytes, whatever the key length.
            const auto key = randomBytes(keyBits / 8), iv = randomBytes(16),
                       plain = randomBytes(length);
            const engine::Rijndael cipher(key, 128);
            const auto ours = cipher.EncryptCbc(iv, plain);

            // Padding adds between 1 and 16 bytes, so this is room enough; the surplus is cut off
            // below.
            std::vector<std::uint8_t> theirs(length + 16);
            // The update writes the whole blocks and the final call writes the padded rest behind
            // them, so the total is the sum. For 17 bytes both are 16.
            int n1 = 0, n2 = 0;
            EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
            ASSERT_EQ(EVP_EncryptInit_ex(ctx, aes, nullptr, key.data(), iv.data()), 1);
            ASSERT_EQ(
                EVP_EncryptUpdate(ctx, theirs.data(), &n1, plain.data(), static_cast<int>(length)),
                1);
            ASSERT_EQ(EVP_EncryptFinal_ex(ctx, theirs.data() + n1, &n2), 1);
            EVP_CIPHER_CTX_free(ctx);
            theirs.resize(static_cast<std::size_t>(n1 + n2));

            EXPECT_EQ(ours, theirs);
            // DecryptCbc returns an optional, and an empty one is not equal to plain, so this also
            // checks that decryption succeeded.
            EXPECT_EQ(cipher.DecryptCbc(iv, ours), plain);
        }
    }
}

TEST(Rijndael, CbcRoundTripsAndPadsToWholeBlocks) {
    const std::vector<std::uint8_t> key(32, 7), iv(32, 9);
    const engine::Rijndael cipher(key, 256);
    for (std::size_t length : {0, 1, 31, 32, 33, 64}) {
        const std::vector<std::uint8_t> plain(length, 0x41);
        const auto encrypted = cipher.EncryptCbc(iv, plain);
        // Padding is added even when the text already fills its blocks: 0 and 31 bytes give 32, 32
        // and 33 give 64, and 64 gives 96.
        EXPECT_EQ(encrypted.size(), (length / 32 + 1) * 32) << length;
        EXPECT_EQ(cipher.DecryptCbc(iv, encrypted), plain) << length;
    }
}

TEST(Rijndael, DecryptRejectsBadLengthAndBadPadding) {
    const std::vector<std::uint8_t> key(32, 1), iv(32, 2);
    const engine::Rijndael cipher(key, 256);
    // 40 bytes are padded to 64, two whole blocks.
    const auto good = cipher.EncryptCbc(iv, std::vector<std::uint8_t>(40, 0x55));

    // Even an empty text encrypts to one block, so an empty ciphertext cannot be valid.
    EXPECT_FALSE(cipher.DecryptCbc(iv, {}).has_value());
    // 63 bytes are not a whole number of blocks.
    EXPECT_FALSE(cipher.DecryptCbc(iv, std::span(good).first(good.size() - 1)).has_value());

    // Blocks whose last bytes decrypt to each kind of broken padding: 0, more than a block, and
    // a count whose earlier padding bytes disagree.
    for (std::vector<std::uint8_t> tail :
         {std::vector<std::uint8_t>{0}, std::vector<std::uint8_t>{33},
          std::vector<std::uint8_t>{3, 2, 3}}) {
        // Filled with 3, so that without the tail the block would end in correct padding of three
        // bytes; the tail is then the one thing wrong with it.
        std::vector<std::uint8_t> plain(32, 3);
        std::copy(tail.begin(), tail.end(), plain.end() - static_cast<long>(tail.size()));
        std::vector<std::uint8_t> block(32);
        // Does the CBC step for a first block by hand: XOR with the IV, then encrypt. DecryptCbc
        // undoes both and sees exactly plain. EncryptCbc would not do here, since it adds correct
        // padding of its own.
        for (int i = 0; i < 32; ++i)
            block[static_cast<std::size_t>(i)] =
                plain[static_cast<std::size_t>(i)] ^ iv[static_cast<std::size_t>(i)];
        cipher.EncryptBlock(block.data(), block.data());
        EXPECT_FALSE(cipher.DecryptCbc(iv, block).has_value()) << ToHex(tail);
    }
}

TEST(Rijndael, RejectsUnsupportedSizes) {
    // Each check pairs one bad size with a good one: a 20-byte key with a 128-bit block, then a
    // 16-byte key with a 160-bit block, so each exception has a single cause.
    const std::vector<std::uint8_t> key16(16), key20(20);
    EXPECT_THROW(engine::Rijndael(key20, 128), std::invalid_argument);
    EXPECT_THROW(engine::Rijndael(key16, 160), std::invalid_argument);
}

}  // namespace
