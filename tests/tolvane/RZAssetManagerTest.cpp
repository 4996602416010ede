#include "RZAssetManager.h"

#include "RZArchiveNamespaces.h"
#include "RZAssetEntry.h"
#include "RZAssetInfo.h"
#include "RZAssetInfoDynamic.h"
#include "RZAssetInfoPage.h"
#include "RZAssetStream.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Null.h"
#include "String.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <memory>

namespace {

struct XmlDocFree {
    void operator()(xmlDocPtr document) const { xmlFreeDoc(document); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

// A page's XML holding the given elements inside its root.
XmlDoc pageXML(const QString& body)
{
    const QByteArray text = QStringLiteral("<page xmlns:kr=\"%1\" xmlns:kra=\"%2\" xmlns:rz=\"%3\">%4</page>")
                                .arg(QString::fromUtf8(KeyrackNamespaceURI), QString::fromUtf8(KRANamespaceURI),
                                     QString::fromUtf8(RZNamespaceURI), body)
                                .toUtf8();
    return XmlDoc(xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET));
}

QString dataElement(const QString& path, const QString& extra = QString())
{
    return QStringLiteral("<kr:data kr:path=\"%1\" kr:displayname=\"%1\" kr:checksum=\"12\" %2/>").arg(path, extra);
}

Ref<Dictionary> nodeMap(std::initializer_list<const char*> guids)
{
    const Ref<MutableDictionary> map = MutableDictionary::make();
    for (const char* guid : guids)
        map->setObject(Null::ref(), QString::fromUtf8(guid));
    return map;
}

QSet<QString> guidsOf(const RZAssetInfo& asset)
{
    return asset.siteNodeGUIDs();
}

class RZAssetManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_manager = RZAssetManager::create();
        m_manager->setDocumentPackagePath(m_folder.path());
    }

    void scan(const QString& page, const QString& body)
    {
        const XmlDoc document = pageXML(body);
        ASSERT_TRUE(document);
        m_manager->generateListOfAssetsInDocument(document.get(), page);
    }

    // One save: the pages given rewrite their XML, then clean-up with the tree's node GUIDs.
    void save(const std::vector<std::pair<QString, QString>>& rewritten, std::initializer_list<const char*> tree)
    {
        m_manager->documentWillStartSaving();
        for (const auto& [page, body] : rewritten)
            scan(page, body);
        m_manager->removeUnreferencedLocalAssetsWithMap(*nodeMap(tree));
    }

    QTemporaryDir m_folder;
    Ref<RZAssetManager> m_manager;
};

TEST_F(RZAssetManagerTest, TwoPagesNamingOneFileShareOneAssetKeptWhileOneRemains)
{
    scan(QStringLiteral("A"), dataElement(QStringLiteral("image.jpg")));
    scan(QStringLiteral("B"), dataElement(QStringLiteral("image.jpg")));
    ASSERT_EQ(m_manager->localAssets().size(), 1u);
    RZAssetInfo* asset = m_manager->localAssets().front().get();
    EXPECT_EQ(guidsOf(*asset), (QSet<QString> {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(m_manager->assetsForSiteNodeWithGUID(QStringLiteral("A")).front().get(), asset);
    EXPECT_EQ(m_manager->assetsForSiteNodeWithGUID(QStringLiteral("B")).front().get(), asset);
    EXPECT_EQ(m_manager->assetWithBundlePath(QStringLiteral("image.jpg")), asset);
    EXPECT_EQ(asset->checksum(), 12u);

    save({}, {"B"}); // page A deleted; B not rewritten
    ASSERT_EQ(m_manager->localAssets().size(), 1u);
    save({}, {}); // both gone
    EXPECT_TRUE(m_manager->localAssets().empty());
    EXPECT_EQ(m_manager->assetWithBundlePath(QStringLiteral("image.jpg")), nullptr);
}

TEST_F(RZAssetManagerTest, APageRewrittenWithoutAnImageDropsItAndAPageNotRewrittenKeepsAll)
{
    scan(QStringLiteral("A"), dataElement(QStringLiteral("x.jpg")) + dataElement(QStringLiteral("y.jpg")));
    scan(QStringLiteral("C"), dataElement(QStringLiteral("z.jpg")));
    save({{QStringLiteral("A"), dataElement(QStringLiteral("x.jpg"))}}, {"A", "C"});
    EXPECT_NE(m_manager->assetWithBundlePath(QStringLiteral("x.jpg")), nullptr);
    EXPECT_EQ(m_manager->assetWithBundlePath(QStringLiteral("y.jpg")), nullptr);
    EXPECT_NE(m_manager->assetWithBundlePath(QStringLiteral("z.jpg")), nullptr); // C was not rewritten
    EXPECT_EQ(m_manager->assetsForSiteNodeWithGUID(QStringLiteral("A")).size(), 1u);
}

TEST_F(RZAssetManagerTest, ElementsThatNameNoPackageFileMakeNoAsset)
{
    scan(QStringLiteral("A"), dataElement(QStringLiteral("outside.jpg"), QStringLiteral("kr:resource-type=\"2\""))
                                  + dataElement(QStringLiteral("../escape.jpg"))
                                  + dataElement(QStringLiteral("/etc/passwd"))
                                  + QStringLiteral("<kr:picture-stream/>")
                                  + QStringLiteral("<kr:picture-stream rz:stream-guid=\"..\"/>")
                                  + QStringLiteral("<kr:image-data kr:path=\"inside.png\"/>")
                                  + QStringLiteral("<kr:picture-stream rz:stream-guid=\"S1\"/>"));
    ASSERT_EQ(m_manager->localAssets().size(), 1u);
    EXPECT_EQ(m_manager->localAssets().front()->path(), QStringLiteral("inside.png"));
    ASSERT_EQ(m_manager->localStreams().size(), 1u);
    EXPECT_EQ(m_manager->localStreams().front()->GUID(), QStringLiteral("S1"));
    EXPECT_TRUE(m_manager->localStreams().front()->siteNodes().contains(QStringLiteral("A")));
}

TEST_F(RZAssetManagerTest, AlbumFilesRegisterOnceAndTheLastOneTakesItsEntryAndStreamAlong)
{
    const Ref<RZAssetInfo> first = m_manager->registerDynamicAssetWithPath(QStringLiteral("/tmp/web.jpg"),
                                                                           QStringLiteral("S"), QStringLiteral("E"));
    const Ref<RZAssetInfo> again = m_manager->registerDynamicAssetWithPath(QStringLiteral("/elsewhere/web.jpg"),
                                                                           QStringLiteral("S"), QStringLiteral("E"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), again.get());
    EXPECT_EQ(m_manager->localAssets().size(), 1u);
    EXPECT_EQ(first->bundlePath(), QStringLiteral("Albums/S/E/web.jpg"));
    auto* album = dynamic_cast<RZAssetInfoDynamic*>(first.get());
    ASSERT_TRUE(album);
    album->setInTemporaryLocation(true);
    EXPECT_EQ(album->absolutePath(), QDir(m_folder.path()).filePath(QStringLiteral("Albums/S/.tmp/E/web.jpg")));
    EXPECT_TRUE(album->makeSureStreamDirectoryExists());
    EXPECT_TRUE(QDir(m_folder.path()).exists(QStringLiteral("Albums/S/.tmp/E")));

    const Ref<KRAXMLArchiver> archiver =
        KRAXMLArchiver::create(QStringLiteral("/tmp/unused.tvpkg"), KRACurrentArchivedVersions, KRASaveAsType, 0);
    m_manager->protectAssetsFilesWithArchiver(*archiver);
    for (const char* kept : {"Albums/S/E/web.jpg", "Albums/S/E/caption.xml", "Albums/S/E/caption.xmlgz",
                             "Albums/S/E/entryInfo.plist", "Albums/S/streamInfo.plist"})
        EXPECT_TRUE(archiver->filesWritten().contains(QString::fromUtf8(kept))) << kept << " in " << archiver->filesWritten().join(u',').toStdString();

    ASSERT_EQ(m_manager->localStreams().size(), 1u);
    m_manager->removeLocalAsset(first.get());
    EXPECT_TRUE(m_manager->localAssets().empty());
    EXPECT_TRUE(m_manager->localStreams().empty());
    EXPECT_EQ(album->assetEntry(), nullptr);
}

TEST_F(RZAssetManagerTest, TheRecordReadsBackWithSharedObjects)
{
    scan(QStringLiteral("A"), dataElement(QStringLiteral("image.jpg")));
    scan(QStringLiteral("B"), dataElement(QStringLiteral("image.jpg")) + QStringLiteral("<kr:picture-stream rz:stream-guid=\"S\"/>"));
    m_manager->registerDynamicAssetWithPath(QStringLiteral("thumb.jpg"), QStringLiteral("S"), QStringLiteral("E"));
    m_manager->documentDidFinishSavingToBundleWithPath(m_folder.path());
    ASSERT_TRUE(QFileInfo::exists(QDir(m_folder.path()).filePath(QStringLiteral("localAssets.plist"))));

    const Ref<RZAssetManager> read = RZAssetManager::create();
    ASSERT_TRUE(read->loadLocalAssetPlistFromBundleWithPath(m_folder.path()));
    EXPECT_FALSE(read->localAssetPlistReadFailed());
    ASSERT_EQ(read->localAssets().size(), 2u);
    RZAssetInfo* image = read->assetWithBundlePath(QStringLiteral("image.jpg"));
    ASSERT_TRUE(dynamic_cast<RZAssetInfoPage*>(image));
    EXPECT_EQ(image->host(), read.get());
    EXPECT_EQ(guidsOf(*image), (QSet<QString> {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(read->assetsForSiteNodeWithGUID(QStringLiteral("A")).front().get(), image);
    auto* thumb = dynamic_cast<RZAssetInfoDynamic*>(read->assetWithBundlePath(QStringLiteral("Albums/S/E/thumb.jpg")));
    ASSERT_TRUE(thumb);
    ASSERT_EQ(read->localStreams().size(), 1u);
    RZAssetStream* stream = read->localStreams().front().get();
    ASSERT_EQ(stream->entries().size(), 1u);
    EXPECT_EQ(thumb->assetEntry(), stream->entries().front().get());
    EXPECT_EQ(stream->entries().front()->streams(), (std::vector<RZAssetStream*> {stream}));
    EXPECT_TRUE(stream->siteNodes().contains(QStringLiteral("B")));
}

TEST_F(RZAssetManagerTest, ARecordPointingOutsideThePackageIsDroppedAndCleanUpRefuses)
{
    scan(QStringLiteral("A"), dataElement(QStringLiteral("kept.jpg")));
    const Ref<RZAssetInfoPage> escape = RZAssetInfoPage::assetInfoWithPath(
        QStringLiteral("../../elsewhere.jpg"), QString(), 0, QStringLiteral("A"), m_manager.get());
    m_manager->registerLocalAsset(escape.get());
    m_manager->saveLocalAssetPlistToBundleWithPath(m_folder.path());

    const Ref<RZAssetManager> read = RZAssetManager::create();
    EXPECT_FALSE(read->loadLocalAssetPlistFromBundleWithPath(m_folder.path()));
    EXPECT_TRUE(read->localAssetPlistReadFailed());
    ASSERT_EQ(read->localAssets().size(), 1u);
    EXPECT_EQ(read->localAssets().front()->path(), QStringLiteral("kept.jpg"));
    read->documentWillStartSaving();
    read->removeUnreferencedLocalAssetsWithMap(*nodeMap({}));
    EXPECT_EQ(read->localAssets().size(), 1u);
}

TEST_F(RZAssetManagerTest, AnUnreadableRecordIsVisibleAndKeepsCleanUpFromDeleting)
{
    testsupport::writeFile(QDir(m_folder.path()).filePath(QStringLiteral("localAssets.plist")), "not an archive");
    EXPECT_FALSE(m_manager->loadLocalAssetPlistFromBundleWithPath(m_folder.path()));
    EXPECT_TRUE(m_manager->localAssetPlistReadFailed());
    EXPECT_TRUE(m_manager->localAssets().empty());
    scan(QStringLiteral("A"), dataElement(QStringLiteral("image.jpg")));
    save({}, {});
    EXPECT_EQ(m_manager->localAssets().size(), 1u);

    QDir(m_folder.path()).remove(QStringLiteral("localAssets.plist"));
    EXPECT_TRUE(m_manager->loadLocalAssetPlistFromBundleWithPath(m_folder.path())); // missing is no failure
    EXPECT_FALSE(m_manager->localAssetPlistReadFailed());
}

} // namespace
