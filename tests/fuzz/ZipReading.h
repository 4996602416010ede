#pragma once

// What the two zip targets do with an archive they could open: read every entry whole and as a
// stream, the way a package is loaded, and decrypt the entries of a protected one with the key
// the seed corpus was written with.

#include "FuzzSupport.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"
#include "KRUInputStream.h"
#include "KRUZipArchive.h"
#include "KRUZipEntry.h"

#include "Exception.h"
#include "MutableData.h"

namespace tolvanefuzz {

/// The passphrase the protected seeds are written with, and its key (derived once: the
/// derivation is slow on purpose).
inline constexpr char ZipSeedPassphrase[] = "fuzz seed";

inline KRUCryptoKey* zipSeedKey()
{
    static KRUCryptoKey* const key
        = KRUCryptoKey::createAes128KeyFromPassphrase(ZipSeedPassphrase, sizeof ZipSeedPassphrase - 1).leak();
    return key;
}

inline void readEntryAsStream(const KRUZipEntry& entry)
{
    const Ref<KRUInputStream> stream = entry.inputStream();
    if (!stream)
        return;
    char buffer[4096];
    // A damaged plain entry may deliver less than its header declares, never more. (The length
    // of an encrypted entry's plaintext comes from its package's index, which is not read here.)
    std::uint64_t delivered = 0;
    while (const std::uint32_t got = stream->readToBuffer(buffer, sizeof buffer)) {
        delivered += got;
        TOLVANE_FUZZ_CHECK(entry.isEncrypted() || delivered <= std::uint64_t(entry.dataLength()));
    }
    stream->close();
}

inline void readArchive(KRUZipArchive& archive)
{
    if (archive.isEncrypted()) {
        KRUCryptoUtils::isEncryptionVersionAndFormatSupportedInPassphraseVerifier(archive.passphraseVerifier());
        if (KRUCryptoUtils::checkKey(zipSeedKey(), archive.passphraseVerifier()))
            archive.setCryptoKey(Ref<KRUCryptoKey>::retain(zipSeedKey()));
    }
    for (const QString& name : archive.allEntryNames()) {
        const Ref<KRUZipEntry> entry = archive.entryWithName(name);
        TOLVANE_FUZZ_CHECK(entry);
        try {
            const Ref<MutableData> data = entry->data();
            TOLVANE_FUZZ_CHECK(data);
        } catch (const Exception&) {
        }
        try {
            readEntryAsStream(*entry);
        } catch (const Exception&) {
        }
    }
}

} // namespace tolvanefuzz
