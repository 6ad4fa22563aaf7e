// SPDX-FileCopyrightText: 2026 The QLX developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace qlx {

// The three keys of traditional PKWARE encryption, primed with a password. Each
// byte's key depends on the bytes before it, so a member is decrypted or encrypted
// in one pass; the CRC-32 steps are looked up in a table of our own rather than
// through zlib's crc32(), whose call per byte costs more than the step itself.
class TPkwareKeys {
public:
    explicit TPkwareKeys(const QByteArray& password);
    void Decrypt(unsigned char* data, std::size_t size);
    // Encrypting is far cheaper a byte than decrypting: the keys follow the plain
    // bytes, known beforehand, so the next byte's steps never wait for this one's.
    void Encrypt(unsigned char* data, std::size_t size);

private:
    std::uint32_t m_key0 = 0x12345678u;
    std::uint32_t m_key1 = 0x23456789u;
    std::uint32_t m_key2 = 0x34567890u;
};

// A deflated member under traditional PKWARE encryption, unpacked in two stages so
// that they run side by side: a thread of its own reads the raw bytes and decrypts
// them into a ring of blocks, while Read inflates what is ready on the calling
// thread. The CRC-32 and the size of what was inflated are checked at its end.
// Failures are libzip's error codes, so that they read as libzip's own would.
class TPkwareInflater {
public:
    // Up to `size` raw bytes of the member, as stored: the count, 0 at the end, or -1
    // with `code` set. Called on the decrypting thread only.
    using TRawRead = std::function<std::int64_t(unsigned char* to, std::size_t size, int& code)>;

    struct TMember {
        // The raw bytes, the 12 bytes of the encryption header included.
        std::uint64_t CompressedSize = 0;
        std::uint64_t Size = 0;
        std::uint32_t Crc = 0;
        // What the header's last byte may be with the right password: the CRC's high
        // byte, or the high byte of the MS-DOS time when the writer did not know the CRC.
        std::array<std::uint8_t, 2> CheckBytes{};
    };

    // Reads and decrypts the header on the calling thread; null when the member is too
    // short to hold one or the password does not fit it (read or checked by libzip
    // instead then, whose verdict is the one given), and otherwise starts the
    // decrypting thread.
    static std::unique_ptr<TPkwareInflater> Start(TRawRead read, const QByteArray& password, const TMember& member);

    ~TPkwareInflater();
    TPkwareInflater(const TPkwareInflater&) = delete;
    TPkwareInflater& operator=(const TPkwareInflater&) = delete;

    // Up to `size` unpacked bytes: the count, 0 once the member ended with the right
    // size and checksum, or -1 with ErrorCode() set (and kept for every later call).
    std::int64_t Read(char* to, std::size_t size);
    int ErrorCode() const { return m_error; }

private:
    struct TState;
    TPkwareInflater(TRawRead read, TPkwareKeys keys, const TMember& member);
    std::int64_t fail(int code);

    std::unique_ptr<TState> m_state;
    int m_error = 0;
};

} // namespace qlx
