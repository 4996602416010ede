#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class KRUBufferedInputStream;
class KRUCryptoKey;
class KRUDataRepresentation;

/// The passphrase verifier and hint of protected packages, SHA-256 digests and random bytes.
///
/// A passphrase verifier lets a package tell a right passphrase from a wrong one without
/// decrypting any document file. It is 104 bytes, integers little-endian:
///
///   0   2   encryption version, 1
///   2   2   format, 1
///   4   4   the PBKDF2 iteration count of the key
///   8   16  initialisation vector, random
///   24  80  AES-128-CBC with PKCS #7 padding, under the key and that vector, of 32 random bytes
///           followed by their SHA-256 digest
///
/// Callers test the version and format first, then take the count, derive the key with it and
/// check the key. A hint is the hint text as UTF-8 bytes, with no length and no terminator.
class KRUCryptoUtils {
public:
    KRUCryptoUtils() = delete;

    /// Fills the buffer from the system's cryptographically strong generator; false when it
    /// could not (and for a length of 0).
    static bool generateRandomDataInBuffer(void* buffer, std::uint32_t length);
    /// 16 for an AES-128 key, else 0.
    static std::uint32_t ivLengthForKey(const KRUCryptoKey* key);

    static QByteArray encodePassphraseHint(const QString& hint);
    /// The hint text; a null QString when the bytes are no UTF-8 text.
    static QString decodePassphraseHint(const QByteArray& data);

    /// The 32-byte SHA-256 digest, or an empty QByteArray when the digest routine fails.
    static QByteArray sha256HashFromData(const QByteArray& data);
    /// The digest of the string's UTF-8 bytes.
    static QByteArray sha256HashFromString(const QString& string);
    /// The digest of a representation's content, read once through its buffered stream with the
    /// system's caching off; empty also when it cannot be read.
    static QByteArray sha256HashFromStorage(const KRUDataRepresentation* storage);
    /// The plaintext of a whole encrypted file, inflated when it is deflated; null when the file
    /// cannot be read. (Defined with the inflating stream, KRUZipInflateInputStream.cpp.)
    static Ref<KRUBufferedInputStream> retainedBufferedInputStreamForDecryptingFile(const QString& path,
                                                                                   const Ref<KRUCryptoKey>& key,
                                                                                   bool isDeflated);

    /// A new verifier for the key, or an empty QByteArray when there are no random bytes or no
    /// digest. Raises NSGenericException when the cipher fails.
    static QByteArray generatePassphraseVerifierForKey(KRUCryptoKey* key);
    /// Whether the key is the one the verifier was made with. A verifier of another version,
    /// format or iteration count answers false without decrypting.
    static bool checkKey(KRUCryptoKey* key, const QByteArray& passphraseVerifier);
    static bool isEncryptionVersionAndFormatSupportedInPassphraseVerifier(const QByteArray& passphraseVerifier);
    /// The iteration count the verifier's key was made with; 0 when the verifier is unreadable.
    static std::uint32_t iterationCountFromPassphraseVerifier(const QByteArray& passphraseVerifier);
};
