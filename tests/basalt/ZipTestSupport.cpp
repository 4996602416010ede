#include "ZipTestSupport.h"

#include "KRUCryptoKey.h"
#include "KRUMemoryOutputStream.h"
#include "KRUZipArchiveOutputStream.h"

#include "MutableData.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <QFile>

#include <QtEndian>

namespace ziptest {

namespace {
void writeEntries(KRUZipArchiveOutputStream& archive, const std::vector<TestEntry>& entries)
{
    for (const TestEntry& entry : entries) {
        archive.beginEntryWithName(entry.name, entry.compressed, std::uint64_t(entry.bytes.size()));
        archive.writeBuffer(entry.bytes.constData(), std::uint32_t(entry.bytes.size()));
    }
    archive.close();
}
} // namespace

QByteArray writeArchiveFile(const QString& path, const std::vector<TestEntry>& entries)
{
    writeEntries(*KRUZipArchiveOutputStream::create(path), entries);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

QByteArray writeArchiveToMemory(const std::vector<TestEntry>& entries)
{
    const Ref<MutableData> data = MutableData::make();
    writeEntries(*KRUZipArchiveOutputStream::createWithOutputStream(KRUMemoryOutputStream::create(data)), entries);
    return data->bytes();
}

int run(const QString& program, const QStringList& arguments, QByteArray* output, const QString& workingDirectory)
{
    const int code = testsupport::runChildProcess(program, arguments, output, workingDirectory);
    return code == 127 ? -1 : code;
}

bool unzipTestPasses(const QString& path, QByteArray* output)
{
    QByteArray text;
    const int code = run(QStringLiteral("unzip"), {QStringLiteral("-t"), path}, &text);
    if (output)
        *output = text;
    return code == 0;
}

std::uint16_t get16(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

std::uint32_t get32(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

void put16(QByteArray& bytes, qsizetype offset, std::uint16_t value)
{
    qToLittleEndian<quint16>(value, bytes.data() + offset);
}

void put32(QByteArray& bytes, qsizetype offset, std::uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + offset);
}

qsizetype endRecordOffset(const QByteArray& archive)
{
    return archive.lastIndexOf(QByteArray("PK\x05\x06", 4));
}

std::vector<qsizetype> centralHeaderOffsets(const QByteArray& archive)
{
    const qsizetype end = endRecordOffset(archive);
    std::vector<qsizetype> offsets;
    qsizetype position = qsizetype(get32(archive, end + 16));
    while (position < end && get32(archive, position) == 0x02014b50) {
        offsets.push_back(position);
        position += 46 + get16(archive, position + 28) + get16(archive, position + 30) + get16(archive, position + 32);
    }
    return offsets;
}

} // namespace ziptest
