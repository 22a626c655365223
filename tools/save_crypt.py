#!/usr/bin/env python3
"""Reads and writes Bannerfall save files without the game's code: a second, independent
implementation of the format, used by the tests to cross-check the game (standard library only).

  file      Base64 of salt (32 bytes) | IV (32 bytes) | ciphertext
  cipher    Rijndael, 256-bit block and key, CBC, PKCS #7 padding
  key       PBKDF2-HMAC-SHA1(password, salt, 1000 iterations), 32 bytes

usage:
  save_crypt.py decrypt FILE        prints the decrypted text
  save_crypt.py encrypt FILE        encrypts stdin into FILE
  save_crypt.py selftest            checks the cipher against published vectors
The password is read from the environment variable SAVE_PASSWORD (never from the command line,
where other users could see it).
"""
import base64
import hashlib
import os
import sys


def _xtime(b):
    b <<= 1
    return (b ^ 0x1B) & 0xFF if b & 0x100 else b


def _mul(a, b):
    r = 0
    while b:
        if b & 1:
            r ^= a
        a = _xtime(a)
        b >>= 1
    return r


def _sbox():
    # Inverse by exponentiation (a^254), then the affine map.
    box = []
    for x in range(256):
        inv = 1
        for _ in range(254):
            inv = _mul(inv, x)
        inv = inv if x else 0
        s = inv
        for shift in range(1, 5):
            s ^= ((inv << shift) | (inv >> (8 - shift))) & 0xFF
        box.append(s ^ 0x63)
    return box


SBOX = _sbox()
INV_SBOX = [0] * 256
for _i, _v in enumerate(SBOX):
    INV_SBOX[_v] = _i


class Rijndael:
    def __init__(self, key, block_bytes):
        self.nb = block_bytes // 4
        nk = len(key) // 4
        assert self.nb in (4, 6, 8) and nk in (4, 6, 8) and len(key) % 4 == 0
        self.rounds = max(self.nb, nk) + 6
        words = [list(key[4 * i:4 * i + 4]) for i in range(nk)]
        rcon = 1
        for i in range(nk, self.nb * (self.rounds + 1)):
            t = list(words[i - 1])
            if i % nk == 0:
                t = [SBOX[t[1]] ^ rcon, SBOX[t[2]], SBOX[t[3]], SBOX[t[0]]]
                rcon = _xtime(rcon)
            elif nk > 6 and i % nk == 4:
                t = [SBOX[b] for b in t]
            words.append([a ^ b for a, b in zip(words[i - nk], t)])
        self.keys = [sum(words[r * self.nb:(r + 1) * self.nb], []) for r in range(self.rounds + 1)]
        self.shifts = [0, 1, 3, 4] if self.nb == 8 else [0, 1, 2, 3]

    def _shift(self, s, sign):
        nb = self.nb
        return [s[r + 4 * ((c + sign * self.shifts[r]) % nb)] for c in range(nb) for r in range(4)]

    @staticmethod
    def _mix(s, m):
        out = []
        for c in range(len(s) // 4):
            col = s[4 * c:4 * c + 4]
            for r in range(4):
                v = 0
                for k in range(4):
                    v ^= _mul(m[(k - r) % 4], col[k])
                out.append(v)
        return out

    def encrypt_block(self, block):
        s = [a ^ b for a, b in zip(block, self.keys[0])]
        for rnd in range(1, self.rounds + 1):
            s = self._shift([SBOX[b] for b in s], 1)
            if rnd != self.rounds:
                s = self._mix(s, [2, 3, 1, 1])
            s = [a ^ b for a, b in zip(s, self.keys[rnd])]
        return bytes(s)

    def decrypt_block(self, block):
        s = [a ^ b for a, b in zip(block, self.keys[self.rounds])]
        for rnd in range(self.rounds - 1, -1, -1):
            s = [INV_SBOX[b] for b in self._shift(s, -1)]
            s = [a ^ b for a, b in zip(s, self.keys[rnd])]
            if rnd:
                s = self._mix(s, [14, 11, 13, 9])
        return bytes(s)


def _key(password, salt):
    return hashlib.pbkdf2_hmac("sha1", password.encode("utf-8"), salt, 1000, 32)


def decrypt(text, password):
    data = base64.b64decode(text, validate=True)
    if len(data) < 96 or (len(data) - 64) % 32:
        raise ValueError("bad length %d" % len(data))
    cipher = Rijndael(_key(password, data[:32]), 32)
    prev, plain = data[32:64], b""
    for i in range(64, len(data), 32):
        block = data[i:i + 32]
        plain += bytes(a ^ b for a, b in zip(cipher.decrypt_block(block), prev))
        prev = block
    pad = plain[-1]
    if not 1 <= pad <= 32 or plain[-pad:] != bytes([pad]) * pad:
        raise ValueError("bad padding")
    return plain[:-pad].decode("utf-8")


def encrypt(text, password):
    salt, iv = os.urandom(32), os.urandom(32)
    cipher = Rijndael(_key(password, salt), 32)
    data = text.encode("utf-8")
    pad = 32 - len(data) % 32
    data += bytes([pad]) * pad
    prev, out = iv, b""
    for i in range(0, len(data), 32):
        prev = cipher.encrypt_block(bytes(a ^ b for a, b in zip(data[i:i + 32], prev)))
        out += prev
    return base64.b64encode(salt + iv + out).decode("ascii")


def selftest():
    # NESSIE Rijndael-256-256 set 1 vector 0, and FIPS-197 C.3 (AES-256).
    k = bytes([0x80]) + bytes(31)
    assert Rijndael(k, 32).encrypt_block(bytes(32)).hex() == \
        "e62abce069837b65309be4eda2c0e149fe56c07b7082d3287f592c4a4927a277"
    aes = Rijndael(bytes(range(32)), 16)
    pt = bytes.fromhex("00112233445566778899aabbccddeeff")
    assert aes.encrypt_block(pt).hex() == "8ea2b7ca516745bfeafc49904b496089"
    assert aes.decrypt_block(aes.encrypt_block(pt)) == pt


def main(argv):
    if argv[1:] == ["selftest"]:
        selftest()
        print("ok")
        return 0
    if len(argv) != 3 or argv[1] not in ("decrypt", "encrypt"):
        print(__doc__, file=sys.stderr)
        return 2
    password = os.environ.get("SAVE_PASSWORD")
    if password is None:
        print("save_crypt: set SAVE_PASSWORD", file=sys.stderr)
        return 2
    if argv[1] == "decrypt":
        with open(argv[2], encoding="utf-8-sig") as f:
            sys.stdout.write(decrypt(f.read(), password))
    else:
        with open(argv[2], "w", encoding="ascii", newline="") as f:
            f.write(encrypt(sys.stdin.buffer.read().decode("utf-8"), password))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
