#include "KRUCryptoUtils.h"

#include "KRUAssert.h"
#include "KRUBufferedInputStreamProtocol.h"
#include "KRUDataRepresentation.h"
#include "KRUCryptoKey.h"
#include "KRUCryptor.h"
#include "KRULog.h"
#include "KRUMemoryInputStream.h"
#include "KRUMemoryOutputStream.h"

#include "Data.h"
#include "Dictionary.h"
#include "Error.h"
#include "MutableData.h"

#include <QStringDecoder>
#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <limits>
#include <memory>

namespace {
constexpr std::uint16_t kEncryptionVersion = 1;
constexpr std::uint16_t kVerifierFormat = 1;
constexpr std::uint32_t kVerifierRandomLength = 32;
constexpr std::uint32_t kDigestLength = 32;

/// Reads exactly `size` bytes, or answers false.
bool readExactly(KRUInputStream& stream, void* buffer, std::uint32_t size)
{
    return KRUReadFully(stream, buffer, size) == size;
}
} // namespace

bool KRUCryptoUtils::generateRandomDataInBuffer(void* buffer, std::uint32_t length)
{
    if (!buffer || length == 0 || length > std::uint32_t(INT_MAX))
        return false;
    return RAND_bytes(static_cast<unsigned char*>(buffer), int(length)) == 1;
}

std::uint32_t KRUCryptoUtils::ivLengthForKey(const KRUCryptoKey* key)
{
    return key && key->keyType() == KRUCryptoKey::Aes128KeyType ? KRUCryptor::BlockSize : 0;
}

QByteArray KRUCryptoUtils::encodePassphraseHint(const QString& hint)
{
    return hint.toUtf8();
}

QString KRUCryptoUtils::decodePassphraseHint(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString hint = decoder(data);
    if (decoder.hasError())
        return QString();
    return hint.isNull() ? QStringLiteral("") : hint;
}

QByteArray KRUCryptoUtils::sha256HashFromData(const QByteArray& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(data.constData(), std::size_t(data.size()), digest, &length, EVP_sha256(), nullptr)
        || length != kDigestLength)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest), int(length));
}

QByteArray KRUCryptoUtils::sha256HashFromString(const QString& string)
{
    return sha256HashFromData(string.toUtf8());
}

QByteArray KRUCryptoUtils::sha256HashFromStorage(const KRUDataRepresentation* storage)
{
    if (!storage)
        return QByteArray();
    Ref<KRUBufferedInputStreamProtocol> stream = storage->bufferedInputStream();
    if (!stream)
        return QByteArray();
    stream->disableSystemCaching();
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> owner(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_MD_CTX* context = owner.get();
    bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr);
    const std::uint8_t* bytes = nullptr;
    while (ok) {
        const std::uint32_t count = stream->readToOwnBuffer(&bytes, std::numeric_limits<std::uint32_t>::max());
        if (count == 0)
            break;
        ok = EVP_DigestUpdate(context, bytes, count);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    ok = ok && EVP_DigestFinal_ex(context, digest, &length) && length == kDigestLength;
    stream->close();
    return ok ? QByteArray(reinterpret_cast<const char*>(digest), int(length)) : QByteArray();
}

QByteArray KRUCryptoUtils::generatePassphraseVerifierForKey(KRUCryptoKey* key)
{
    if (!key || key->keyType() != KRUCryptoKey::Aes128KeyType) {
        KRU_CFAIL("Unsupported key type");
        return QByteArray();
    }
    Ref<MutableData> data = MutableData::make();
    Ref<KRUMemoryOutputStream> stream = KRUMemoryOutputStream::create(data);
    unsigned char header[8];
    qToLittleEndian<std::uint16_t>(kEncryptionVersion, header);
    qToLittleEndian<std::uint16_t>(kVerifierFormat, header + 2);
    qToLittleEndian<std::uint32_t>(key->iterationCount(), header + 4);
    stream->writeBuffer(header, sizeof header);

    unsigned char iv[KRUCryptor::BlockSize];
    if (!generateRandomDataInBuffer(iv, KRUCryptor::BlockSize))
        return QByteArray();
    stream->writeBuffer(iv, KRUCryptor::BlockSize);
    Ref<KRUCryptor> cryptor = KRUCryptor::create(key, KRUCryptor::Encrypt, iv, KRUCryptor::BlockSize);
    if (!cryptor)
        return QByteArray();

    unsigned char random[kVerifierRandomLength];
    if (!generateRandomDataInBuffer(random, kVerifierRandomLength))
        return QByteArray();
    Ref<Error> error;
    if (!cryptor->cryptDataFromBuffer(random, kVerifierRandomLength, stream.get(), false, &error))
        KRURaiseCryptorFailure(error);
    const QByteArray digest =
        sha256HashFromData(QByteArray::fromRawData(reinterpret_cast<const char*>(random), kVerifierRandomLength));
    if (digest.size() != int(kDigestLength)) {
        KRULog(1, "CC_SHA256 failed");
        return QByteArray();
    }
    if (!cryptor->cryptDataFromBuffer(digest.constData(), kDigestLength, stream.get(), true, &error))
        KRURaiseCryptorFailure(error);
    return data->bytes();
}

bool KRUCryptoUtils::checkKey(KRUCryptoKey* key, const QByteArray& passphraseVerifier)
{
    if (!key)
        return false;
    Ref<KRUMemoryInputStream> stream = KRUMemoryInputStream::create(Data::make(passphraseVerifier));
    unsigned char field[4];
    if (!readExactly(*stream, field, 2) || qFromLittleEndian<std::uint16_t>(field) != kEncryptionVersion)
        return false;
    if (!readExactly(*stream, field, 2) || qFromLittleEndian<std::uint16_t>(field) != kVerifierFormat)
        return false;
    if (!readExactly(*stream, field, 4) || qFromLittleEndian<std::uint32_t>(field) != key->iterationCount())
        return false;
    unsigned char iv[KRUCryptor::BlockSize];
    if (!readExactly(*stream, iv, KRUCryptor::BlockSize))
        return false;
    Ref<KRUCryptor> cryptor = KRUCryptor::create(key, KRUCryptor::Decrypt, iv, KRUCryptor::BlockSize);
    if (!cryptor)
        return false;

    // Ask for what is missing of the 64 bytes until nothing comes; the last request, for 0
    // bytes, checks the final block and its padding.
    unsigned char plain[kVerifierRandomLength + kDigestLength];
    std::uint32_t total = 0;
    std::uint32_t got = 0;
    do {
        Ref<Error> error;
        if (!cryptor->cryptDataFromStream(stream.get(), plain + total, sizeof plain - total, &got, &error))
            return false;
        total += got;
    } while (got > 0);
    if (total != sizeof plain)
        return false;
    // Exactly 64 bytes: a damaged last block can still end in valid padding, and then more than
    // the 64 bytes come out of it.
    unsigned char extra[KRUCryptor::BlockSize];
    Ref<Error> error;
    if (!cryptor->cryptDataFromStream(stream.get(), extra, sizeof extra, &got, &error) || got != 0)
        return false;
    const QByteArray digest = sha256HashFromData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(plain), kVerifierRandomLength));
    return digest.size() == int(kDigestLength)
        && digest == QByteArray::fromRawData(reinterpret_cast<const char*>(plain + kVerifierRandomLength), kDigestLength);
}

bool KRUCryptoUtils::isEncryptionVersionAndFormatSupportedInPassphraseVerifier(const QByteArray& passphraseVerifier)
{
    if (passphraseVerifier.size() < 4)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(passphraseVerifier.constData());
    return qFromLittleEndian<std::uint16_t>(bytes) == kEncryptionVersion
        && qFromLittleEndian<std::uint16_t>(bytes + 2) == kVerifierFormat;
}

std::uint32_t KRUCryptoUtils::iterationCountFromPassphraseVerifier(const QByteArray& passphraseVerifier)
{
    if (!isEncryptionVersionAndFormatSupportedInPassphraseVerifier(passphraseVerifier) || passphraseVerifier.size() < 8)
        return 0;
    return qFromLittleEndian<std::uint32_t>(reinterpret_cast<const unsigned char*>(passphraseVerifier.constData()) + 4);
}
