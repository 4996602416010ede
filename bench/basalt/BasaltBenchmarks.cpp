// Basalt's bulk paths beside the floor each is measured against, in one binary on the same input:
// JSON against RapidJSON (full-precision numbers), zip against raw zlib, the encrypted streams
// against OpenSSL's EVP loop. `make bench` runs each pair interleaved, so machine load falls on
// both alike; the ratio of the pair is the figure that counts.

#include "KRUCryptoKey.h"
#include "KRUCryptoOutputStream.h"
#include "KRUJson.h"
#include "KRUMemoryOutputStream.h"
#include "KRUZipArchive.h"
#include "KRUZipArchiveOutputStream.h"
#include "KRUZipDeflateOutputStream.h"
#include "KRUZipEntry.h"

#include "Array.h"
#include "Data.h"
#include "MutableData.h"
#include "MutableString.h"

#include "SingleRun.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace {

/// Records of the kinds a site's settings and feeds hold: short keys, words, integers, fractions
/// with exponents, booleans, nulls, a nested array and an escaped string now and then. About
/// 170 bytes a record.
QByteArray generatedJson(int records)
{
    QByteArray text = "[";
    for (int i = 0; i < records; ++i) {
        if (i)
            text += ",\n";
        text += "{\"id\":" + QByteArray::number(i * 7919) + ",\"name\":\"Item number " + QByteArray::number(i)
            + (i % 10 == 0 ? " \\\"quoted\\\"\\n" : "") + "\",\"price\":" + QByteArray::number(i * 0.37 + 0.01, 'g', 17)
            + ",\"ratio\":-1.25e-" + QByteArray::number(i % 9) + ",\"tags\":[\"alpha\",\"beta\",\"caf\xc3\xa9\"],"
            + "\"active\":" + (i % 3 ? "true" : "false") + ",\"note\":null,\"size\":{\"w\":" + QByteArray::number(i % 640)
            + ",\"h\":480}}";
    }
    text += "]";
    return text;
}

constexpr int kJsonRecords = 20000;

const QByteArray& jsonBytes()
{
    static const QByteArray bytes = generatedJson(kJsonRecords);
    return bytes;
}

const QString& jsonText()
{
    static const QString text = QString::fromUtf8(jsonBytes());
    return text;
}

void BM_JsonParse_Basalt(benchmark::State& state)
{
    const QString& text = jsonText();
    for (auto _ : state) {
        const Ref<Array> array = KRUJson::arrayFromString(text);
        if (!array || array->count() != std::size_t(kJsonRecords))
            state.SkipWithError("the text did not read");
        benchmark::DoNotOptimize(array.get());
    }
    state.SetBytesProcessed(state.iterations() * jsonBytes().size());
}

void BM_JsonParse_RapidJson(benchmark::State& state)
{
    const QByteArray& bytes = jsonBytes();
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(bytes.constData(), std::size_t(bytes.size()));
        if (document.HasParseError() || document.Size() != unsigned(kJsonRecords))
            state.SkipWithError("the text did not read");
        benchmark::DoNotOptimize(&document);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_JsonWrite_Basalt(benchmark::State& state)
{
    const Ref<Array> array = KRUJson::arrayFromString(jsonText());
    for (auto _ : state) {
        const Ref<MutableString> text = KRUJson::stringFromObject(*array);
        benchmark::DoNotOptimize(text.get());
    }
    state.SetBytesProcessed(state.iterations() * jsonBytes().size());
}

void BM_JsonWrite_RapidJson(benchmark::State& state)
{
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(jsonBytes().constData(), std::size_t(jsonBytes().size()));
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(state.iterations() * jsonBytes().size());
}

/// Text-like bytes that deflate to about a quarter, as index XML does.
QByteArray generatedPayload(int size)
{
    QByteArray bytes;
    bytes.reserve(size);
    std::uint32_t seed = 12345;
    while (bytes.size() < size) {
        seed = seed * 1103515245u + 12345u;
        bytes += "<shape kra:ID=\"shape-" + QByteArray::number(seed % 100000) + "\" x=\"" + QByteArray::number(seed % 977)
            + "\"/>\n";
    }
    bytes.truncate(size);
    return bytes;
}

constexpr int kZipEntrySize = 4 << 20;
constexpr int kZipEntries = 4;

const QByteArray& zipPayload()
{
    static const QByteArray bytes = generatedPayload(kZipEntrySize);
    return bytes;
}

QByteArray writeZip()
{
    const Ref<MutableData> data = MutableData::make();
    const Ref<KRUZipArchiveOutputStream> zip = KRUZipArchiveOutputStream::createWithOutputStream(KRUMemoryOutputStream::create(data));
    for (int i = 0; i < kZipEntries; ++i) {
        zip->beginEntryWithName(QStringLiteral("entry-%1.xml").arg(i), true, std::uint64_t(zipPayload().size()));
        zip->writeBuffer(zipPayload().constData(), std::uint32_t(zipPayload().size()));
    }
    zip->close();
    return data->bytes();
}

/// What zlib costs for the same work: raw deflate with a CRC-32 of each entry, at the level and
/// memory level packages are written with, so both sides make the same bytes.
QByteArray deflateRaw(const QByteArray& input)
{
    z_stream stream{};
    deflateInit2(&stream, KRUZipDeflateOutputStream::KRUZipDeflateCompressionLevel, Z_DEFLATED, -MAX_WBITS, 9,
                 Z_DEFAULT_STRATEGY);
    QByteArray output(int(deflateBound(&stream, uLong(input.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = uInt(output.size());
    deflate(&stream, Z_FINISH);
    output.truncate(int(stream.total_out));
    deflateEnd(&stream);
    benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(input.constData()), uInt(input.size())));
    return output;
}

void BM_ZipWrite_Basalt(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(writeZip().size());
    state.SetBytesProcessed(state.iterations() * kZipEntries * std::int64_t(zipPayload().size()));
}

void BM_ZipWrite_Zlib(benchmark::State& state)
{
    for (auto _ : state) {
        for (int i = 0; i < kZipEntries; ++i)
            benchmark::DoNotOptimize(deflateRaw(zipPayload()).size());
    }
    state.SetBytesProcessed(state.iterations() * kZipEntries * std::int64_t(zipPayload().size()));
}

void BM_ZipRead_Basalt(benchmark::State& state)
{
    const Ref<Data> zip = Data::make(writeZip());
    for (auto _ : state) {
        const Ref<KRUZipArchive> archive = KRUZipArchive::create(zip, false);
        for (const QString& name : archive->allEntryNames())
            benchmark::DoNotOptimize(archive->entryWithName(name)->data()->length());
    }
    state.SetBytesProcessed(state.iterations() * kZipEntries * std::int64_t(zipPayload().size()));
}

void BM_ZipRead_Zlib(benchmark::State& state)
{
    const QByteArray deflated = deflateRaw(zipPayload());
    for (auto _ : state) {
        for (int i = 0; i < kZipEntries; ++i) {
            QByteArray output(zipPayload().size(), Qt::Uninitialized);
            z_stream stream{};
            inflateInit2(&stream, -MAX_WBITS);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.constData()));
            stream.avail_in = uInt(deflated.size());
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(output.size());
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(output.constData()), uInt(output.size())));
        }
    }
    state.SetBytesProcessed(state.iterations() * kZipEntries * std::int64_t(zipPayload().size()));
}

constexpr int kCryptoSize = 16 << 20;

void BM_Encrypt_Basalt(benchmark::State& state)
{
    const QByteArray plain = generatedPayload(kCryptoSize);
    const Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("benchmark", 9);
    for (auto _ : state) {
        const Ref<MutableData> data = MutableData::make();
        const Ref<KRUCryptoOutputStream> stream = KRUCryptoOutputStream::createForEncryption(KRUMemoryOutputStream::create(data), key);
        for (int offset = 0; offset < plain.size(); offset += 65536)
            stream->writeBuffer(plain.constData() + offset, std::uint32_t(std::min(65536, int(plain.size()) - offset)));
        stream->close();
        benchmark::DoNotOptimize(data->length());
    }
    state.SetBytesProcessed(state.iterations() * kCryptoSize);
}

void BM_Encrypt_Evp(benchmark::State& state)
{
    const QByteArray plain = generatedPayload(kCryptoSize);
    const unsigned char key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    const unsigned char iv[16] = {};
    for (auto _ : state) {
        QByteArray cipher(plain.size() + 16, Qt::Uninitialized);
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, iv);
        int written = 0;
        for (int offset = 0; offset < plain.size(); offset += 65536) {
            int produced = 0;
            EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(cipher.data()) + written, &produced,
                              reinterpret_cast<const unsigned char*>(plain.constData()) + offset,
                              std::min(65536, int(plain.size()) - offset));
            written += produced;
        }
        int produced = 0;
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(cipher.data()) + written, &produced);
        EVP_CIPHER_CTX_free(context);
        benchmark::DoNotOptimize(cipher.data());
    }
    state.SetBytesProcessed(state.iterations() * kCryptoSize);
}

// Each pair one after the other, so both halves of a ratio see the same machine.
BENCHMARK(BM_JsonParse_Basalt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonParse_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWrite_Basalt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonWrite_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipWrite_Basalt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipWrite_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipRead_Basalt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZipRead_Zlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encrypt_Basalt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encrypt_Evp)->Unit(benchmark::kMillisecond);

// Single runs, each in a process of its own: the peak memory of reading a large JSON file (about
// 77 MB) with ours and with RapidJSON, and one zip read's CPU time beside its wall time.
constexpr int kPeakJsonRecords = 450000;

QByteArray peakJson;
Ref<Data> singleRunZip;

void preparePeakJson()
{
    peakJson = generatedJson(kPeakJsonRecords);
}

const std::map<std::string, bench::SingleRunTask> singleRunTasks = {
    {"json-77mb-basalt",
     {preparePeakJson,
      [] {
          // As a file is read: its bytes decoded, then parsed; the text goes once the tree is made.
          Ref<Array> array = KRUJson::arrayFromString(QString::fromUtf8(peakJson));
          if (!array || array->count() != std::size_t(kPeakJsonRecords))
              std::fprintf(stderr, "the text did not read\n");
          benchmark::DoNotOptimize(array.get());
      }}},
    {"json-77mb-rapidjson",
     {preparePeakJson,
      [] {
          rapidjson::Document document;
          document.Parse<rapidjson::kParseFullPrecisionFlag>(peakJson.constData(), std::size_t(peakJson.size()));
          if (document.HasParseError() || document.Size() != unsigned(kPeakJsonRecords))
              std::fprintf(stderr, "the text did not read\n");
          benchmark::DoNotOptimize(&document);
      }}},
    {"zip-read",
     {[] { singleRunZip = Data::make(writeZip()); },
      [] {
          const Ref<KRUZipArchive> archive = KRUZipArchive::create(singleRunZip, false);
          for (const QString& name : archive->allEntryNames())
              benchmark::DoNotOptimize(archive->entryWithName(name)->data()->length());
      }}},
};

} // namespace

TOLVANE_BENCHMARK_MAIN_WITH_SINGLE_RUNS(singleRunTasks)
