// A protected package's passphrase verifier, read before any passphrase is asked for. The key is
// fixed: deriving one with the count the bytes name would let the input choose the work.

#include "ZipReading.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray verifier = tolvanefuzz::bytesOf(data, size);
    const bool supported = KRUCryptoUtils::isEncryptionVersionAndFormatSupportedInPassphraseVerifier(verifier);
    const std::uint32_t iterations = KRUCryptoUtils::iterationCountFromPassphraseVerifier(verifier);
    TOLVANE_FUZZ_CHECK(supported || iterations == 0);
    const bool matches = KRUCryptoUtils::checkKey(tolvanefuzz::zipSeedKey(), verifier);
    // A verifier the reader does not support can never accept a key.
    TOLVANE_FUZZ_CHECK(supported || !matches);
    return 0;
}
