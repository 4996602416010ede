#pragma once

#include "Object.h"

#include <cstdint>

/// The salt of every passphrase key. It is part of the file format of protected packages: every
/// document ever written was keyed with it, so it can never change.
inline constexpr char KRUCryptoKeySalt[] = "pivotRex";
inline constexpr std::uint32_t KRUCryptoKeySaltLength = 8;
/// The PBKDF2 iteration count of a key made without one. A package's passphrase verifier records
/// the count its key was made with, so older packages stay readable whatever this is.
inline constexpr std::uint32_t KRUCryptoKeyDefaultIterationCount = 4000;

/// An AES-128 key derived from a passphrase: PBKDF2 with HMAC-SHA1 over the passphrase bytes the
/// caller passes (callers pass UTF-8), the salt above and an iteration count, 16 bytes of output.
///
/// Keys have no equality of their own: two keys from one passphrase are different objects. The
/// key bytes are wiped when the last reference goes.
class KRUCryptoKey : public Object {
    TV_OBJECT(KRUCryptoKey)
public:
    static constexpr int KeyLength = 16;
    /// The one key type there is: AES-128.
    static constexpr int Aes128KeyType = 0;

    /// The key of the passphrase, or null when the derivation fails (an iteration count of 0).
    static Ref<KRUCryptoKey> createAes128KeyFromPassphrase(const void* passphrase, std::uint32_t length,
                                                           std::uint32_t iterationCount = KRUCryptoKeyDefaultIterationCount);

    /// The 16 key bytes, for the ciphers of this library.
    const unsigned char* key() const noexcept { return mKey; }
    int keyType() const noexcept { return Aes128KeyType; }
    std::uint32_t iterationCount() const noexcept { return mIterationCount; }

protected:
    ~KRUCryptoKey() override;

private:
    explicit KRUCryptoKey(std::uint32_t iterationCount) : mIterationCount(iterationCount) {}

    unsigned char mKey[KeyLength] = {};
    std::uint32_t mIterationCount;
};
