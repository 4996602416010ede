#include "KRUDocumentBundle.h"

#include "KRUSimpleFileName.h"
#include "StreamTestSupport.h"
#include "ZipTestSupport.h"

#include "Data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>

using namespace streamtest;
using namespace ziptest;

namespace {

/// Moves the file's modification time forward, so a rewrite counts as newer without waiting.
void touchLater(const QString& path, int seconds)
{
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    const timespec times[2] = {info.st_atim, {info.st_mtim.tv_sec + seconds, info.st_mtim.tv_nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

QByteArray bytesOf(const Ref<Data>& data)
{
    return data ? data->bytes() : QByteArray("<nil>");
}

} // namespace

TEST(KRUDocumentBundleTest, FolderAndZipPackagesAreListedAndReadAlike)
{
    QTemporaryDir folder;
    const QString packageFolder = folder.filePath(QStringLiteral("Folder.tvd"));
    ASSERT_TRUE(QDir().mkpath(packageFolder + QStringLiteral("/Data/Sub")));
    writeFile(packageFolder + QStringLiteral("/index.xml"), "<index/>");
    writeFile(packageFolder + QStringLiteral("/Data/a.png"), "png");
    writeFile(packageFolder + QStringLiteral("/Data/Sub/b.png"), "b");
    // The same package zipped, with all entries under one top folder.
    const QString packageZip = folder.filePath(QStringLiteral("Zip.tvd"));
    writeArchiveFile(packageZip, {{QStringLiteral("Doc/"), ""},
                                  {QStringLiteral("Doc/index.xml"), "<index/>", true},
                                  {QStringLiteral("Doc/Data/"), ""},
                                  {QStringLiteral("Doc/Data/a.png"), "png"},
                                  {QStringLiteral("Doc/Data/Sub/"), ""},
                                  {QStringLiteral("Doc/Data/Sub/b.png"), "b"}});

    const Ref<KRUSimpleFileName> folderName = KRUSimpleFileName::create(packageFolder);
    const Ref<KRUSimpleFileName> zipName = KRUSimpleFileName::create(packageZip);
    const Ref<KRUDocumentBundle> folderBundle = KRUDocumentBundle::create(folderName.get());
    const Ref<KRUDocumentBundle> zipBundle = KRUDocumentBundle::create(zipName.get());
    EXPECT_EQ(folderBundle->packageType(), KRUDocumentBundle::FolderPackage);
    EXPECT_EQ(zipBundle->packageType(), KRUDocumentBundle::ZipPackage);
    EXPECT_EQ(zipBundle->bundlePath(), packageZip);

    for (KRUDocumentBundle* bundle : {folderBundle.get(), zipBundle.get()}) {
        SCOPED_TRACE(bundle->bundlePath().toStdString());
        EXPECT_EQ(bytesOf(bundle->dataForPath(QStringLiteral("index.xml"))), QByteArray("<index/>"));
        EXPECT_EQ(bytesOf(bundle->dataForPath(QStringLiteral("Data/Sub/b.png"))), QByteArray("b"));
        EXPECT_FALSE(bundle->dataForPath(QStringLiteral("missing")));
        EXPECT_TRUE(bundle->hasDataForPath(QStringLiteral("Data/a.png")));
        EXPECT_FALSE(bundle->hasDataForPath(QStringLiteral("Data/nothing.png")));
        QStringList listing = bundle->directoryContentsAtPath(QStringLiteral("Data")).value_or(QStringList());
        listing.sort();
        EXPECT_EQ(listing, (QStringList{QStringLiteral("Sub"), QStringLiteral("a.png")}));
        QStringList top = bundle->directoryContentsAtPath(QString()).value_or(QStringList());
        top.sort();
        EXPECT_EQ(top, (QStringList{QStringLiteral("Data"), QStringLiteral("index.xml")}));
    }
    EXPECT_FALSE(folderBundle->hasDataForPath(QStringLiteral("Data")));
    EXPECT_EQ(zipBundle->directoryContentsAtPath(QStringLiteral("data")),
              zipBundle->directoryContentsAtPath(QStringLiteral("Data")))
        << "folder names in a zip package are compared without regard to case";
}

TEST(KRUDocumentBundleTest, AFolderPackageNeverReadsOutsideItself)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Package"));
    ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/Sub")));
    writeFile(folder.filePath(QStringLiteral("secret")), "outside");
    writeFile(package + QStringLiteral("/inside"), "inside");
    const Ref<KRUSimpleFileName> name = KRUSimpleFileName::create(package);
    const Ref<KRUDocumentBundle> bundle = KRUDocumentBundle::create(name.get());

    EXPECT_FALSE(bundle->dataForPath(QStringLiteral("../secret")));
    EXPECT_FALSE(bundle->dataForPath(QStringLiteral("Sub/../../secret")));
    EXPECT_FALSE(bundle->hasDataForPath(QStringLiteral("../secret")));
    EXPECT_FALSE(bundle->directoryContentsAtPath(QStringLiteral("..")));
    EXPECT_EQ(bytesOf(bundle->dataForPath(QStringLiteral("Sub/../inside"))), QByteArray("inside"));
}

TEST(KRUDocumentBundleTest, AZipPackageIsReadAgainOnceItsFileIsNewer)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Doc.tvd"));
    writeArchiveFile(path, {{QStringLiteral("a.txt"), "old"}});
    const Ref<KRUSimpleFileName> name = KRUSimpleFileName::create(path);
    const Ref<KRUDocumentBundle> bundle = KRUDocumentBundle::create(name.get());
    EXPECT_EQ(bytesOf(bundle->dataForPath(QStringLiteral("a.txt"))), QByteArray("old"));

    writeArchiveFile(path, {{QStringLiteral("a.txt"), "new"}, {QStringLiteral("b.txt"), "b"}});
    touchLater(path, 10);
    EXPECT_EQ(bytesOf(bundle->dataForPath(QStringLiteral("a.txt"))), QByteArray("new"));
    EXPECT_TRUE(bundle->hasDataForPath(QStringLiteral("b.txt")));

    // A damaged file reads as an empty package, and is tried again.
    writeFile(path, QByteArrayLiteral("PK\x03\x04 and nothing more"));
    touchLater(path, 20);
    EXPECT_FALSE(bundle->hasDataForPath(QStringLiteral("a.txt")));
    writeArchiveFile(path, {{QStringLiteral("a.txt"), "repaired"}});
    touchLater(path, 30);
    EXPECT_EQ(bytesOf(bundle->dataForPath(QStringLiteral("a.txt"))), QByteArray("repaired"));

    QFile::remove(path);
    EXPECT_FALSE(bundle->dataForPath(QStringLiteral("a.txt")));
    EXPECT_FALSE(bundle->directoryContentsAtPath(QString()));
}

TEST(KRUDocumentBundleTest, ADocumentWithoutAPackageStaysWithoutOne)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("later.tvd"));
    const Ref<KRUSimpleFileName> name = KRUSimpleFileName::create(path);
    const Ref<KRUDocumentBundle> bundle = KRUDocumentBundle::create(name.get());
    EXPECT_EQ(bundle->packageType(), KRUDocumentBundle::NoPackage);
    writeArchiveFile(path, {{QStringLiteral("a.txt"), "a"}});
    EXPECT_FALSE(bundle->dataForPath(QStringLiteral("a.txt")));
    EXPECT_FALSE(bundle->hasDataForPath(QStringLiteral("a.txt")));
    EXPECT_FALSE(bundle->directoryContentsAtPath(QString()));

    const QString text = folder.filePath(QStringLiteral("text.tvd"));
    writeFile(text, "not a zip");
    const Ref<KRUSimpleFileName> textName = KRUSimpleFileName::create(text);
    EXPECT_EQ(KRUDocumentBundle::create(textName.get())->packageType(), KRUDocumentBundle::NoPackage);
}
