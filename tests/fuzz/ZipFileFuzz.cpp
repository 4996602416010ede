// A zip archive read from a file, as a saved package is: the file-backed representation reads
// through its own streams and can copy an entry straight to another file.

#include "ZipReading.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace {

QString scratchPath(const char* what)
{
    return QDir::temp().filePath(QStringLiteral("tolvane-fuzz-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(what)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString archivePath = scratchPath("archive.zip");
    static const QString copyPath = scratchPath("entry");
    {
        QFile file(archivePath);
        TOLVANE_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        TOLVANE_FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    }
    try {
        const Ref<KRUZipArchive> archive = KRUZipArchive::create(archivePath, false);
        TOLVANE_FUZZ_CHECK(archive);
        tolvanefuzz::readArchive(*archive);
        for (const QString& name : archive->allEntryNames()) {
            try {
                archive->entryWithName(name)->copyToFile(copyPath);
            } catch (const Exception&) {
            }
        }
    } catch (const Exception&) {
    }
    QFile::remove(archivePath);
    QFile::remove(copyPath);
    return 0;
}
