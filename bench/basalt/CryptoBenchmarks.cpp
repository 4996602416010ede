// Speed of decrypting what a protected package holds most of: many small entries, each read
// through a cryptor of its own.

#include "KRUCryptoInputStream.h"
#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUMemoryInputStream.h"
#include "KRUMemoryOutputStream.h"

#include "Data.h"
#include "MutableData.h"

#include <benchmark/benchmark.h>

namespace {

Ref<KRUCryptoKey> cryptoBenchmarkKey()
{
    static const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("benchmark", 9, 1000);
    return key;
}

/// Opens a decrypting stream over an entry of `range(0)` plaintext bytes and reads it in pieces
/// of 1 KiB, as an entry's reader does.
void BM_DecryptSmallEntry(benchmark::State& state)
{
    const QByteArray plain(int(state.range(0)), 'x');
    Ref<MutableData> sink = MutableData::make();
    Ref<KRUCryptoOutputStream> writer =
        KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(sink), cryptoBenchmarkKey(), false);
    writer->writeBuffer(plain.constData(), std::uint32_t(plain.size()));
    writer->close();
    const Ref<Data> encrypted = Data::make(sink->bytes());
    char buffer[1024];
    for (auto _ : state) {
        Ref<KRUCryptoInputStream> stream =
            KRUCryptoInputStream::createForDecryption(KRUMemoryInputStream::create(encrypted), cryptoBenchmarkKey());
        std::uint64_t total = 0;
        while (const std::uint32_t got = stream->readToBuffer(buffer, sizeof buffer))
            total += got;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecryptSmallEntry)->Arg(300)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

} // namespace
