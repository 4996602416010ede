#include "KRUFileManagerZipAdditions.h"

#include "KRUZipArchive.h"
#include "KRUZipEntry.h"
#include "StreamTestSupport.h"
#include "TestSupport.h"
#include "ZipTestSupport.h"

#include "MutableData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace streamtest;
using namespace ziptest;

namespace {

QStringList sortedNames(const QString& zipPath)
{
    QStringList names = KRUZipArchive::create(zipPath, false)->allEntryNames();
    names.sort();
    return names;
}

/// A folder "Bundle" with a file and a subfolder with a file.
QString makeBundle(const QTemporaryDir& folder)
{
    const QString bundle = folder.filePath(QStringLiteral("Bundle"));
    EXPECT_TRUE(QDir().mkpath(bundle + QStringLiteral("/Sub")));
    writeFile(bundle + QStringLiteral("/one.txt"), QByteArray("one ").repeated(100));
    writeFile(bundle + QStringLiteral("/Sub/two.bin"), pattern(3000));
    return bundle;
}

} // namespace

TEST(KRUFileManagerZipAdditionsTest, ZipsABundleWithItselfAsTheTopLevel)
{
    QTemporaryDir folder;
    const QString bundle = makeBundle(folder);
    const QString zip = folder.filePath(QStringLiteral("bundle.zip"));
    ASSERT_TRUE(zipBundle(bundle, zip, false));
    EXPECT_TRUE(QFileInfo::exists(bundle));
    QByteArray output;
    EXPECT_TRUE(unzipTestPasses(zip, &output)) << output.constData();
    EXPECT_EQ(sortedNames(zip), (QStringList{QStringLiteral("Bundle/"), QStringLiteral("Bundle/Sub/"),
                                             QStringLiteral("Bundle/Sub/two.bin"), QStringLiteral("Bundle/one.txt")}));
    EXPECT_EQ(KRUZipArchive::create(zip, false)->entryWithName(QStringLiteral("Bundle/Sub/two.bin"))->data()->bytes(),
              pattern(3000));

    ASSERT_TRUE(zipBundle(bundle, zip, true));
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_TRUE(unzipTestPasses(zip));
}

TEST(KRUFileManagerZipAdditionsTest, ZipsAFoldersContentsWithoutTheFolder)
{
    QTemporaryDir folder;
    const QString bundle = makeBundle(folder);
    const QString zip = folder.filePath(QStringLiteral("contents.zip"));
    ASSERT_TRUE(zipPath(bundle, zip, false));
    EXPECT_EQ(sortedNames(zip),
              (QStringList{QStringLiteral("Sub/"), QStringLiteral("Sub/two.bin"), QStringLiteral("one.txt")}));
    testsupport::AssertionsAsInProgram asInProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(zipPath(QString(), zip, false));
    EXPECT_FALSE(log.messages().filter(QStringLiteral("Path and zip file must be specified.")).isEmpty());
}

TEST(KRUFileManagerZipAdditionsTest, ZippingSeveralItemsKeepsThemUnlessAskedToDeleteThem)
{
    QTemporaryDir folder;
    const QString bundle = makeBundle(folder);
    const QString loose = folder.filePath(QStringLiteral("loose.txt"));
    writeFile(loose, "loose");
    const QStringList items{bundle, loose};
    const QStringList expected{QStringLiteral("Bundle/"), QStringLiteral("Bundle/Sub/"), QStringLiteral("Bundle/Sub/two.bin"),
                               QStringLiteral("Bundle/one.txt"), QStringLiteral("loose.txt")};

    const QString kept = folder.filePath(QStringLiteral("kept.zip"));
    ASSERT_TRUE(zipPaths(items, kept, false));
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/Sub/two.bin")));
    EXPECT_TRUE(QFileInfo::exists(loose));
    EXPECT_EQ(sortedNames(kept), expected);

    // A zip that cannot be written fails, and still keeps the items.
    EXPECT_FALSE(zipPaths(items, folder.filePath(QStringLiteral("no/such/folder/x.zip")), false));
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/one.txt")));
    EXPECT_TRUE(QFileInfo::exists(loose));

    const QString moved = folder.filePath(QStringLiteral("moved.zip"));
    ASSERT_TRUE(zipPaths(items, moved, true));
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_FALSE(QFileInfo::exists(loose));
    EXPECT_EQ(sortedNames(moved), expected);
    EXPECT_TRUE(unzipTestPasses(moved));
}

TEST(KRUFileManagerZipAdditionsTest, ItemsAreNamedByTheirStandardizedPathAndOneWithoutANameFailsTheCall)
{
    QTemporaryDir folder;
    const QString bundle = makeBundle(folder);
    const QString zip = folder.filePath(QStringLiteral("x.zip"));
    // A raw last component ".." would put the item beside the temporary folder instead of in it.
    ASSERT_TRUE(zipPaths({bundle + QStringLiteral("/Sub/..")}, zip, false));
    EXPECT_TRUE(sortedNames(zip).contains(QStringLiteral("Bundle/one.txt")));
    EXPECT_FALSE(zipPaths({bundle, QStringLiteral("/tmp/..")}, zip, true));
    EXPECT_TRUE(QFileInfo::exists(bundle + QStringLiteral("/Sub/two.bin"))) << "refused before anything moved";
}
