/*
 * Encrypts and decrypts single blocks of 16, 24 or 32 bytes and chains them in CBC mode. Lookup
 * tables for substitution and column mixing are built at compile time and shared by all instances.
 * The constructor expands the key into an initial round key plus one per round; EncryptBlock walks
 * them forwards, DecryptBlock backwards, undoing the steps in reverse. The CBC methods handle
 * padding and chaining around these two and leave the object unchanged.
 */
#include "engine/crypto/Rijndael.h"

#include <stdexcept>

namespace engine {
namespace {

using Byte = std::uint8_t;

// Doubles an element of GF(2^8). A bit shifted out at the top is reduced by XOR with 0x1B, so 0x80
// becomes 0x1B while 0x40 simply becomes 0x80.
constexpr Byte XTime(Byte b) {
    return static_cast<Byte>((b << 1) ^ ((b & 0x80) ? 0x1B : 0));
}

// Shift-and-add multiplication in which addition is XOR: for b = 3 the result is a ^ XTime(a).
constexpr Byte Mul(Byte a, Byte b) {
    Byte product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

// The tables are derived from the field arithmetic at compile time rather than typed in.
struct Tables {
    std::array<Byte, 256> sbox{}, inverseSbox{};
    std::array<Byte, 256> mul2{}, mul3{}, mul9{}, mul11{}, mul13{}, mul14{};
    std::array<Byte, 32> rcon{};

    constexpr Tables() {
        // Powers of the generator 3 reach every non-zero element, which gives each one's
        // multiplicative inverse through its logarithm: x^-1 = 3^(255 - log x).
        std::array<Byte, 256> power{}, logarithm{};
        Byte g = 1;
        for (int i = 0; i < 255; ++i) {
            power[i] = g;
            logarithm[g] = static_cast<Byte>(i);
            // g ^ 2g is 3g. The powers repeat after 255 steps, so the loop stops there;
            // logarithm[0] is never set, which is why zero is handled apart below.
            g ^= XTime(g);
        }
        for (int x = 0; x < 256; ++x) {
            // The inverse (0 maps to 0), then the affine transform.
            const Byte inverse = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
            Byte s = inverse;
            // XORs in the inverse rotated left by 1 to 4 bits. For x = 1 the inverse is 1, the sum
            // is 0x1F, and the constant turns it into 0x7C.
            for (int shift = 1; shift <= 4; ++shift)
                s ^= static_cast<Byte>((inverse << shift) | (inverse >> (8 - shift)));
            s ^= 0x63;
            sbox[x] = s;
            inverseSbox[s] = static_cast<Byte>(x);
            const Byte b = static_cast<Byte>(x);
            mul2[x] = Mul(b, 2);
            mul3[x] = Mul(b, 3);
            mul9[x] = Mul(b, 9);
            mul11[x] = Mul(b, 11);
            mul13[x] = Mul(b, 13);
            mul14[x] = Mul(b, 14);
        }
        Byte r = 1;
        // The largest index the key schedule uses is 28, for a 128-bit key with a 256-bit block: i
        // = 116 gives 116 / 4 - 1.
        for (auto& c : rcon) {
            c = r;
            r = XTime(r);
        }
    }
};

constexpr Tables kTables;

// How many columns row `row` of the state moves left by, for a block of nb columns.
constexpr int ShiftOf(int nb, int row) {
    if (row == 0) return 0;
    // Eight columns shift their rows by 0, 1, 3 and 4; four or six columns shift by the row
    // number.
    if (nb == 8) return row == 1 ? 1 : row + 1;
    return row;
}

// The state is column-major: byte (row, column) sits at row + 4 * column, as in the input block.
void ShiftRows(Byte* s, int nb, bool inverse) {
    Byte row[8];
    for (int r = 1; r < 4; ++r) {
        const int shift = ShiftOf(nb, r);
        for (int c = 0; c < nb; ++c) row[c] = s[r + 4 * c];
        for (int c = 0; c < nb; ++c) {
            // With four columns and a shift of 1, column 0 reads column 1 when encrypting and
            // column 3 when decrypting. Adding nb keeps the left operand of % from going negative.
            const int from = inverse ? (c - shift + nb) % nb : (c + shift) % nb;
            s[r + 4 * c] = row[from];
        }
    }
}

void MixColumns(Byte* s, int nb) {
    const Tables& t = kTables;
    for (int c = 0; c < nb; ++c) {
        Byte* col = s + 4 * c;
        const Byte a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = t.mul2[a0] ^ t.mul3[a1] ^ a2 ^ a3;
        col[1] = a0 ^ t.mul2[a1] ^ t.mul3[a2] ^ a3;
        col[2] = a0 ^ a1 ^ t.mul2[a2] ^ t.mul3[a3];
        col[3] = t.mul3[a0] ^ a1 ^ a2 ^ t.mul2[a3];
    }
}

// Multiplies each column by the inverse of the MixColumns matrix, so running one after the other
// restores the state.
void InverseMixColumns(Byte* s, int nb) {
    const Tables& t = kTables;
    for (int c = 0; c < nb; ++c) {
        Byte* col = s + 4 * c;
        const Byte a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        col[0] = t.mul14[a0] ^ t.mul11[a1] ^ t.mul13[a2] ^ t.mul9[a3];
        col[1] = t.mul9[a0] ^ t.mul14[a1] ^ t.mul11[a2] ^ t.mul13[a3];
        col[2] = t.mul13[a0] ^ t.mul9[a1] ^ t.mul14[a2] ^ t.mul11[a3];
        col[3] = t.mul11[a0] ^ t.mul13[a1] ^ t.mul9[a2] ^ t.mul14[a3];
    }
}

}  // namespace

Rijndael::Rijndael(std::span<const std::uint8_t> key, int blockBits) {
    const int keyBits = static_cast<int>(key.size() * 8);
    if (!IsValidSize(blockBits) || !IsValidSize(keyBits))
        throw std::invalid_argument("Rijndael block and key lengths are 128, 192 or 256 bits");
    nb_ = blockBits / 32;
    const int nk = keyBits / 32;
    // The longer of block and key decides: a 256-bit block with a 128-bit key gives 8 + 6 = 14
    // rounds.
    rounds_ = (nb_ > nk ? nb_ : nk) + 6;

    // At most 8 * 15 = 120 columns, or 480 bytes, which fills roundKeys_ exactly.
    const int words = nb_ * (rounds_ + 1);
    Byte* w = roundKeys_.data();
    for (int i = 0; i < nk * 4; ++i) w[i] = key[static_cast<std::size_t>(i)];
    // Each new column is the one nk places back XORed with the previous column, which is first
    // transformed at every multiple of nk.
    for (int i = nk; i < words; ++i) {
        Byte temp[4] = {w[4 * (i - 1)], w[4 * (i - 1) + 1], w[4 * (i - 1) + 2], w[4 * (i - 1) + 3]};
        if (i % nk == 0) {
            const Byte first = temp[0];
            temp[0] = kTables.sbox[temp[1]] ^ kTables.rcon[i / nk - 1];
            temp[1] = kTables.sbox[temp[2]];
            temp[2] = kTables.sbox[temp[3]];
            temp[3] = kTables.sbox[first];
        } else if (nk > 6 && i % nk == 4) {
            // Keys of 256 bits get one more substitution halfway through each group of eight
            // columns, without rotation or round constant.
            for (Byte& b : temp) b = kTables.sbox[b];
        }
        for (int j = 0; j < 4; ++j) w[4 * i + j] = w[4 * (i - nk) + j] ^ temp[j];
    }
}

void Rijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const std::size_t n = BlockBytes();
    // Working on a local copy is what lets in and out be the same buffer.
    Byte s[32];
    const Byte* key = roundKeys_.data();
    for (std::size_t i = 0; i < n; ++i) s[i] = in[i] ^ key[i];
    for (int round = 1; round <= rounds_; ++round) {
        for (std::size_t i = 0; i < n; ++i) s[i] = kTables.sbox[s[i]];
        ShiftRows(s, nb_, false);
        // The last round has no column mixing; DecryptBlock relies on this when it starts without
        // undoing one.
        if (round != rounds_) MixColumns(s, nb_);
        key += n;
        for (std::size_t i = 0; i < n; ++i) s[i] ^= key[i];
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = s[i];
}

void Rijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const {
    const std::size_t n = BlockBytes();
    Byte s[32];
    const Byte* key = roundKeys_.data() + n * static_cast<std::size_t>(rounds_);
    for (std::size_t i = 0; i < n; ++i) s[i] = in[i] ^ key[i];
    for (int round = rounds_ - 1; round >= 0; --round) {
        ShiftRows(s, nb_, true);
        for (std::size_t i = 0; i < n; ++i) s[i] = kTables.inverseSbox[s[i]];
        key -= n;
        for (std::size_t i = 0; i < n; ++i) s[i] ^= key[i];
        // Encryption mixes before adding the round key, so the key must come off first. Key 0 was
        // added before any mixing, hence the exception.
        if (round != 0) InverseMixColumns(s, nb_);
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = s[i];
}

std::vector<std::uint8_t> Rijndael::EncryptCbc(std::span<const std::uint8_t> iv,
                                               std::span<const std::uint8_t> plaintext) const {
    const std::size_t n = BlockBytes();
    if (iv.size() != n) throw std::invalid_argument("the CBC initialisation vector is one block");
    // Between 1 and n: with 32-byte blocks, 40 bytes get 24 of padding, and 32 bytes get a full
    // 32.
    const std::size_t padding = n - plaintext.size() % n;
    std::vector<std::uint8_t> out(plaintext.begin(), plaintext.end());
    out.resize(plaintext.size() + padding, static_cast<std::uint8_t>(padding));
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < out.size(); offset += n) {
        std::uint8_t* block = out.data() + offset;
        for (std::size_t i = 0; i < n; ++i) block[i] ^= previous[i];
        EncryptBlock(block, block);
        // The block now holds ciphertext, which the next block is chained to.
        previous = block;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Rijndael::DecryptCbc(
    std::span<const std::uint8_t> iv, std::span<const std::uint8_t> ciphertext) const {
    const std::size_t n = BlockBytes();
    if (iv.size() != n) throw std::invalid_argument("the CBC initialisation vector is one block");
    if (ciphertext.empty() || ciphertext.size() % n != 0) return std::nullopt;
    std::vector<std::uint8_t> out(ciphertext.size());
    const std::uint8_t* previous = iv.data();
    for (std::size_t offset = 0; offset < ciphertext.size(); offset += n) {
        DecryptBlock(ciphertext.data() + offset, out.data() + offset);
        for (std::size_t i = 0; i < n; ++i) out[offset + i] ^= previous[i];
        // Chaining uses the ciphertext, not the decrypted output.
        previous = ciphertext.data() + offset;
    }
    const std::size_t padding = out.back();
    // The upper bound also keeps the subtraction below from going past the start of the buffer.
    if (padding == 0 || padding > n) return std::nullopt;
    for (std::size_t i = out.size() - padding; i < out.size(); ++i)
        if (out[i] != padding) return std::nullopt;
    out.resize(out.size() - padding);
    return out;
}

}  // namespace engine
