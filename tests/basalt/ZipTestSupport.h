#pragma once

// Fixtures the zip, document-bundle and zipping tests share.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace ziptest {

struct TestEntry {
    QString name;
    QByteArray bytes;
    bool compressed = false;
};

/// An archive of the entries written into a file at the path; answers the file's bytes.
QByteArray writeArchiveFile(const QString& path, const std::vector<TestEntry>& entries);
/// The same written into memory, which cannot seek (data descriptors).
QByteArray writeArchiveToMemory(const std::vector<TestEntry>& entries);

/// Runs a program and answers its exit code (-1 when it could not run); output goes to `output`.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
        const QString& workingDirectory = QString());
/// Whether Debian's unzip finds the archive sound.
bool unzipTestPasses(const QString& path, QByteArray* output = nullptr);

std::uint16_t get16(const QByteArray& bytes, qsizetype offset);
std::uint32_t get32(const QByteArray& bytes, qsizetype offset);
void put16(QByteArray& bytes, qsizetype offset, std::uint16_t value);
void put32(QByteArray& bytes, qsizetype offset, std::uint32_t value);

/// Offsets of the end of central directory record and of every central header, in order.
qsizetype endRecordOffset(const QByteArray& archive);
std::vector<qsizetype> centralHeaderOffsets(const QByteArray& archive);

} // namespace ziptest
