#include "KRAppBuildVersion.h"

#include "KeelsonTestSupport.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"
#include "KREDataManager.h"

#include "Array.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "PropertyList.h"
#include "String.h"

#include "ScopedLogLevel.h"
#include "TestSupport.h"

#include <QDir>

#include <memory>

#include <gtest/gtest.h>

namespace {

using namespace keelsontest;

void writePlist(const QString& path, Ref<Object> plist)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(PropertyList::writeFile(plist.get(), path));
}

TEST(KRAppBuildVersionTest, TheVersionFileWinsOverTheResourceAndTheCompileDateIsTheLastResort)
{
    const QString folder = temporaryFolder();
    const Ref<Bundle> bundle = Bundle::withPath(folder);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(KRAppBuildVersionStringOfBundle(*bundle), QStringLiteral("local build-") + QString::fromLatin1(__DATE__));

    writePlist(folder + QStringLiteral("/BuildVersion.plist"), Dictionary::make({{"build", String::make(QStringLiteral("B-77"))}}));
    const Ref<Bundle> withResource = Bundle::withPath(folder + QStringLiteral("/."));
    EXPECT_EQ(KRAppBuildVersionStringOfBundle(*withResource), QStringLiteral("B-77"));

    writePlist(folder + QStringLiteral("/Contents/version.plist"),
        Dictionary::make({{"ProductBuildVersion", String::make(QStringLiteral("11C74"))}}));
    EXPECT_EQ(KRAppBuildVersionStringOfBundle(*withResource), QStringLiteral("11C74"));
}

TEST(KRAppBuildVersionTest, AHistoryGrowsOnlyWhenADifferentBuildWrites)
{
    const Ref<Array> history = Array::fromStrings({QStringLiteral("A1"), QStringLiteral("B2")});
    EXPECT_EQ(KRAppUpdateBuildVersionHistoryWithBuild(history.get(), QStringLiteral("B2")).get(), history.get());
    const Ref<Array> grown = KRAppUpdateBuildVersionHistoryWithBuild(history.get(), QStringLiteral("C3"));
    ASSERT_EQ(grown->count(), 3u);
    EXPECT_EQ(grown->objectAtIndexAs<String>(2)->string(), QStringLiteral("C3"));
    EXPECT_EQ(history->count(), 2u);

    const Ref<Array> first = KRAppUpdateBuildVersionHistoryWithBuild(nullptr, QStringLiteral("A1"));
    ASSERT_EQ(first->count(), 1u);
    EXPECT_EQ(KRAppUpdateBuildVersionHistoryWithBuild(nullptr, QString())->count(), 0u);
    EXPECT_EQ(KRAppUpdateBuildVersionHistory(nullptr)->count(), 1u);
}

TEST(KRAppBuildVersionTest, TheHistoryTravelsInTheDocumentPackage)
{
    if (!KRAHasBeenInitialized())
        KRAInit();
    const QString package = temporaryFolder() + QStringLiteral("/Doc.sites2");
    const Ref<Array> history = Array::fromStrings({QStringLiteral("A1"), QStringLiteral("B2")});
    {
        Ref<KRAXMLArchiver> archiver = KRAXMLArchiver::create(package, KRACurrentArchivedVersions, KREDataManager::create(), KRASaveAsType, 1);
        archiver->encodeObjectAsRootNodeNamed(Dictionary::make().get(), "document", KeyrackNamespace);
        KRAppWriteBuildVersionHistory(*archiver, history.get());
        archiver->writeWithIndexFileName(QStringLiteral("index.xml"), false);
    }
    ASSERT_TRUE(QFileInfo::exists(package + QStringLiteral("/buildVersionHistory.plist")));
    Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::createFromPath(package, QStringLiteral("index.xml"), KREDataManager::create());
    ASSERT_TRUE(unarchiver);
    // Whoever reads through an unarchiver made from a path frees its index when done.
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> index(unarchiver->indexXml(), xmlFreeDoc);
    const Ref<Object> read = KRAppGetBuildVersionHistoryFromUnarchiver(*unarchiver);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEqual(history.get()));

    // A damaged history is logged and read as none.
    testsupport::writeFile(package + QStringLiteral("/buildVersionHistory.plist"), "<plist><array><string>");
    ScopedLogLevel warnings(10);
    testsupport::CapturedLog log;
    EXPECT_FALSE(KRAppGetBuildVersionHistoryFromUnarchiver(*unarchiver));
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Couldn't create array from build version history data: ")));
}

} // namespace
