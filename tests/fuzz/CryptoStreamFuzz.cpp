// An encrypted stream, as the files of a protected package hold them, decrypted with the key the
// seeds were written with (a wrong key and damaged bytes both show as the stream's errors).

#include "ZipReading.h"

#include "KRUCryptoInputStream.h"
#include "KRUMemoryInputStream.h"

#include "Data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const Ref<KRUCryptoInputStream> stream = KRUCryptoInputStream::createForDecryption(
            KRUMemoryInputStream::create(Data::make(tolvanefuzz::bytesOf(data, size))),
            Ref<KRUCryptoKey>::retain(tolvanefuzz::zipSeedKey()));
        TOLVANE_FUZZ_CHECK(stream);
        char buffer[1000];
        std::uint64_t delivered = 0;
        // Read in uneven pieces so that block boundaries fall everywhere.
        std::uint32_t piece = 1;
        while (const std::uint32_t got = stream->readToBuffer(buffer, piece)) {
            delivered += got;
            TOLVANE_FUZZ_CHECK(got <= piece);
            TOLVANE_FUZZ_CHECK(delivered <= size);
            piece = piece % 997 + 13;
        }
        stream->close();
    } catch (const Exception&) {
    }
    return 0;
}
