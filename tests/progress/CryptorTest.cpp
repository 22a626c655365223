/*
 * Pins down the encrypted save format from three sides. Round trips check the text and the exact
 * file size, damaged files check that each kind of fault gives its own error, and a separate
 * Python script must read the game's files and write files the game can read. A file is Base64 of
 * a 32-byte salt, a 32-byte IV and then 32-byte cipher blocks, and the size arithmetic in the
 * tests rests on that layout.
 */
#include "TempFolder.h"
#include "progress/Cryptor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/crypto/Base64.h"
#include "engine/io/File.h"

namespace {

using game::Cryptor;

const std::string kPassword = "Qx7mPw3#Lk9!Rv2";

std::size_t DecodedLength(const std::string& file) {
    return engine::Base64::Decode(file).value().size();
}

TEST(Cryptor, RoundTripsAnyTextIntoWholeBlocksAfterSaltAndIv) {
    // The lengths sit around the block size, where padding mistakes show. The French text is split
    // after \xA7 because the a of "ais" would otherwise be read as part of the hex escape. The
    // explicit length 10 keeps the bytes after the NUL.
    const std::string texts[] = {
        "",
        "{}",
        std::string(31, 'x'),
        std::string(32, 'x'),
        std::string(64, 'x'),
        "{\"language\":\"Fran\xC3\xA7"
        "ais \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xAE\"}",
        std::string("nul\0inside", 10),
    };
    for (const std::string& text : texts) {
        const std::string file = Cryptor::Encrypt(text, kPassword);
        EXPECT_EQ(Cryptor::Decrypt(file, kPassword), text);
        const std::size_t length = DecodedLength(file);
        // The header takes 64 bytes, and padding adds at least one byte, so a text that fills its
        // last block gains another whole one: 31 characters give 96 bytes, 32 give 128.
        EXPECT_EQ(length, 64 + 32 * (text.size() / 32 + 1)) << text.size();
        // The Base64 must be one unbroken line.
        EXPECT_EQ(file.find_first_of("\r\n"), std::string::npos);
    }
    // Two blocks of data and a whole block of padding.
    EXPECT_EQ(DecodedLength(Cryptor::Encrypt(std::string(64, '{'), kPassword)), 160u);
    EXPECT_EQ(DecodedLength(Cryptor::Encrypt("", kPassword)), 96u);
}

TEST(Cryptor, EveryWriteHasFreshSaltAndIvButTheSameText) {
    const std::string json = R"({"setDirty":"","vibration":true,"sfx":false,"language":""})";
    const std::string a = Cryptor::Encrypt(json, kPassword), b = Cryptor::Encrypt(json, kPassword);
    EXPECT_NE(a, b);
    const auto da = engine::Base64::Decode(a).value(), db = engine::Base64::Decode(b).value();
    EXPECT_FALSE(std::equal(da.begin(), da.begin() + 32, db.begin()));            // salt
    EXPECT_FALSE(std::equal(da.begin() + 32, da.begin() + 64, db.begin() + 32));  // IV
    // Both files open with the password alone, since each carries its own salt and IV.
    EXPECT_EQ(Cryptor::Decrypt(a, kPassword), json);
    EXPECT_EQ(Cryptor::Decrypt(b, kPassword), json);
}

TEST(Cryptor, DecryptRejectsWhatIsNotASaveFileOfThisPassword) {
    const std::string good = Cryptor::Encrypt("{\"currency\":5}", kPassword);
    auto bytes = engine::Base64::Decode(good).value();
    // One bit of the block before the last flips the same bit of the last plaintext block: its
    // padding byte. (A bit of the last block itself garbles that block, which passes the padding
    // check about once in 256.)
    auto flipped = bytes;
    // The 14-byte text fills a single block, so the block before the last is the IV here, and the
    // byte changed is number 63 of 96, counting from 0.
    flipped[flipped.size() - Cryptor::BufferKeySize - 1] ^= 0x01;
    // Salt and IV with no cipher block after them.
    const std::vector<std::uint8_t> headerOnly(bytes.begin(), bytes.begin() + 64);
    auto ragged = bytes;
    // Makes 33 bytes after the header, which is not a multiple of 32.
    ragged.push_back(0);

    const std::pair<std::string, const char*> cases[] = {
        {"not base64!", "not Base64"},
        {"", "too short"},
        {engine::Base64::Encode(headerOnly), "too short"},
        {engine::Base64::Encode(ragged), "whole cipher blocks"},
        {engine::Base64::Encode(flipped), "wrong password or damaged data"},
    };
    for (const auto& [text, reason] : cases) {
        try {
            Cryptor::Decrypt(text, kPassword);
            // Reached only when Decrypt returns normally. Catching the error by hand, and not with
            // EXPECT_THROW, lets the test match the reason in its message.
            ADD_FAILURE() << "accepted " << text;
        } catch (const engine::Error& e) {
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }
    // A wrong password nearly always fails the padding check; it never yields the text.
    try {
        EXPECT_NE(Cryptor::Decrypt(good, "Qx7mPw3#Lk9!Rv3"), "{\"currency\":5}");
    } catch (const engine::Error&) {
    }
}

// A second implementation of the format, written separately in Python (tools/save_crypt.py),
// must read what the game writes, and the game must read what it writes.
class IndependentImplementation : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping returns before script and folder are set. GoogleTest then leaves out the test
        // body but still calls TearDown.
        if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
        script = std::string(BANNERFALL_SOURCE_DIR) + "/tools/save_crypt.py";
        folder = MakeTempFolder("crypt");
        // The processes that Run starts inherit this variable; the command lines themselves carry
        // no password.
        setenv("SAVE_PASSWORD", kPassword.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SAVE_PASSWORD");
        std::filesystem::remove_all(folder);
    }
    // Collects the command's standard output up to its end and only then closes the pipe, which
    // waits for the exit status. A non-zero status fails the test but the output is still
    // returned. Bytes are appended by count, so a NUL would survive.
    std::string Run(const std::string& command) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            std::size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
            EXPECT_EQ(pclose(pipe), 0) << command;
        }
        return out;
    }
    std::string script;
    std::filesystem::path folder;
};

TEST_F(IndependentImplementation, ReadsGameFilesAndWritesFilesTheGameReads) {
    // Stops at once if the script fails its own test, since the comparisons below would then say
    // nothing about the game.
    ASSERT_EQ(Run("python3 " + script + " selftest"), "ok\n");
    const std::string json =
        R"({"setDirty":"","vibration":true,"sfx":false,"language":"\u00e9t\u00e9 \"q\""})";
    for (const std::string& text : {json, std::string(), std::string(64, 'a')}) {
        const auto gameFile = folder / "game.dat";
        ASSERT_TRUE(engine::File::WriteAtomic(gameFile, Cryptor::Encrypt(text, kPassword)));
        // The match is exact, so the script may not add even a final newline.
        EXPECT_EQ(Run("python3 " + script + " decrypt " + gameFile.string()), text);

        const auto input = folder / "input.json", theirs = folder / "theirs.dat";
        ASSERT_TRUE(engine::File::WriteAtomic(input, text));
        // The result goes to a file, so the returned text is ignored; a failing script is still
        // caught by the status check in Run.
        Run("python3 " + script + " encrypt " + theirs.string() + " < " + input.string());
        EXPECT_EQ(Cryptor::Decrypt(engine::File::ReadAll(theirs).value(), kPassword), text);
    }
}

}  // namespace
