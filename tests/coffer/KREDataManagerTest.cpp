#include "CofferTestSupport.h"
#include "KREDataTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KREApplicationDelegate.h"
#include "KREData.h"
#include "KREDataManager.h"
#include "KREPathSet.h"

#include "KRUCryptoKey.h"
#include "KRUFileDataRepresentation.h"
#include "KRUMemoryDataRepresentation.h"
#include "KRUNoCopyDictionary.h"

#include "TestSupport.h"

#include "Exception.h"
#include "MutableDictionary.h"
#include "String.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kretest;

namespace {

class KREDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        coffertest::ensureArchiving();
        ASSERT_TRUE(m_folder.isValid());
        QDir(m_folder.path()).mkpath(QStringLiteral("Site.pkg"));
        m_host.path = at("Site.pkg");
        m_manager = KREDataManager::createWithHostingDocument(&m_host);
    }
    QString at(const QString& name) const { return m_folder.filePath(name); }
    Ref<KREData> documentData(const QString& path, const QString& fileInPackage)
    {
        writeFile(at(QStringLiteral("Site.pkg/") + fileInPackage), "bytes of " + fileInPackage.toUtf8());
        Ref<KREData> data = KREData::createWithStoragePath(at(QStringLiteral("Site.pkg/") + fileInPackage),
                                                           QString(), KREResourceTypeDocument, false, m_manager.get());
        data->setPath(path);
        return data;
    }

    QTemporaryDir m_folder;
    TestHost m_host;
    Ref<KREDataManager> m_manager;
};

struct TestDelegate : KREApplicationDelegate {
    QString folder;
    QString pathToAppBundleResource(const QString& path) const override { return folder + QLatin1Char('/') + path; }
};

TEST_F(KREDataManagerTest, EqualSharableDataAreOneAndUnsharableOnesKeepTheirOwnPaths)
{
    Ref<KREData> first = m_manager->dataFromNSData("same", QStringLiteral("a.txt"), 0, true);
    Ref<KREData> second = m_manager->dataFromNSData("same", QStringLiteral("b.txt"), 0, true);
    EXPECT_EQ(second.get(), first.get());
    EXPECT_TRUE(first->isSharable());

    // Sharing goes by content, whatever holds the bytes.
    writeFile(at("same.txt"), "same");
    EXPECT_EQ(m_manager->dataFromFilePath(at("same.txt"), QStringLiteral("c.txt"), true).get(), first.get());

    Ref<KREData> own1 = m_manager->dataFromNSData("same", QStringLiteral("a.txt"), 0, false);
    Ref<KREData> own2 = m_manager->dataFromNSData("same", QStringLiteral("A.TXT"), 0, false);
    EXPECT_NE(own1.get(), first.get());
    EXPECT_NE(own1.get(), own2.get());
    EXPECT_EQ(first->path(), QStringLiteral("a.txt"));
    EXPECT_EQ(own1->path(), QStringLiteral("a-1.txt"));
    EXPECT_EQ(own2->path(), QStringLiteral("A-2.TXT"));
    EXPECT_TRUE(own1->isSharable()) << "an equal data is in the shared set";
    EXPECT_EQ(m_manager->allDatas().size(), 3u);
}

TEST_F(KREDataManagerTest, RegisteringGivesAPackagePathButACustomProviderDataKeepsItsOwn)
{
    EXPECT_FALSE(m_manager->registerData(nullptr, true));
    EXPECT_FALSE(m_manager->registerCustomProviderData(nullptr, true));

    Ref<KREData> custom = KREData::createWithData("made", QStringLiteral("made.txt"), 0, KREResourceTypeExternal,
                                                  false, m_manager.get());
    EXPECT_EQ(m_manager->registerCustomProviderData(custom, true).get(), custom.get());
    EXPECT_TRUE(custom->path().isNull());

    Ref<KREData> equal = KREData::createWithData("made", QStringLiteral("other.txt"), 0, KREResourceTypeExternal,
                                                 false, m_manager.get());
    EXPECT_EQ(m_manager->registerData(equal, true).get(), custom.get()) << "the equal shared member stands in";
    EXPECT_TRUE(equal->path().isNull());

    Ref<KREData> own = KREData::createWithData("own", QStringLiteral("own.txt"), 0, KREResourceTypeExternal, false,
                                               m_manager.get());
    EXPECT_EQ(m_manager->registerData(own, false).get(), own.get());
    EXPECT_EQ(own->path(), QStringLiteral("own.txt"));
    EXPECT_EQ(m_manager->allDatas().size(), 2u);
}

TEST_F(KREDataManagerTest, ReservedNamesAndNamesFromDisplayNames)
{
    EXPECT_EQ(m_manager->dataFromNSData("1", QStringLiteral("Contents"), 0, false)->path(), QStringLiteral("Contents-1"));
    EXPECT_EQ(m_manager->dataFromNSData("2", QStringLiteral("contents.png"), 0, false)->path(),
              QStringLiteral("contents.png"));
    EXPECT_EQ(m_manager->dataFromNSData("3", QStringLiteral("THUMBS"), 0, false)->path(), QStringLiteral("THUMBS-1"));
    EXPECT_EQ(m_manager->dataFromNSData("4", QStringLiteral("~notes.txt"), 0, false)->path(),
              QStringLiteral("x~notes.txt"));

    kretest::ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    EXPECT_EQ(m_manager->dataFromNSData("5", QString(), 0, false)->path(), QStringLiteral("unknown"));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Data did not have an associated path.")));
}

TEST_F(KREDataManagerTest, LoadedDocumentPathsAreKeptWhileTheyStayInThePackage)
{
    QDir(m_host.path).mkpath(QStringLiteral("media"));
    Ref<KREData> kept = m_manager->registerData(documentData(QStringLiteral("media/song.mp3"), QStringLiteral("media/song.mp3")), false);
    EXPECT_EQ(kept->path(), QStringLiteral("media/song.mp3"));
    EXPECT_EQ(m_manager->dataFromNSData("x", QStringLiteral("media/SONG.mp3"), 0, false)->path(),
              QStringLiteral("media/SONG-1.mp3"));

    // Paths that lead out of the package, by "..", absolutely or through a link, keep only their
    // names.
    QDir(m_folder.path()).mkpath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(at("elsewhere"), at("Site.pkg/link")));
    writeFile(at("elsewhere/secret.txt"), "secret");
    struct Case {
        const char* path;
        const char* given;
    };
    const Case cases[] = {
        {"../outside.png", "outside.png"},
        {"media/../../up.png", "up.png"},
        {"/etc/absolute.png", "absolute.png"},
        {"link/secret.txt", "secret.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Ref<KREData> data = documentData(QString::fromUtf8(c.path), QStringLiteral("file.bin"));
        EXPECT_EQ(m_manager->registerData(data, false)->path(), QString::fromUtf8(c.given));
    }

    // A data whose file is not there is given a fresh path; so is every loaded path when asked.
    Ref<KREData> unreadable = KREData::createWithStoragePath(at("Site.pkg/gone.png"), QString(), KREResourceTypeDocument,
                                                            false, m_manager.get());
    unreadable->setPath(QStringLiteral("media/song.mp3"));
    EXPECT_EQ(m_manager->registerData(unreadable, false)->path(), QStringLiteral("media/song-2.mp3"));
    KRAArchivingConfiguration::sharedConfiguration().setAlwaysUniqueLoadedDocumentRelativeAssetPaths(true);
    Ref<KREData> again = documentData(QStringLiteral("media/song.mp3"), QStringLiteral("media/song.mp3"));
    EXPECT_EQ(m_manager->registerData(again, false)->path(), QStringLiteral("media/song-3.mp3"));
    KRAArchivingConfiguration::sharedConfiguration().setAlwaysUniqueLoadedDocumentRelativeAssetPaths(false);
}

TEST_F(KREDataManagerTest, UnreadableFilesAnswerNothing)
{
    kretest::ScopedLogLevel level(10);
    testsupport::CapturedLog log;
    EXPECT_FALSE(m_manager->dataFromFilePath(at("missing.png"), QStringLiteral("missing.png"), true));
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Data manager: could not read file ") + at("missing.png")));
    EXPECT_EQ(m_manager->allDatas().size(), 1u) << "the data made stays registered";
}

TEST_F(KREDataManagerTest, ApplicationDataGetNoPackagePath)
{
    TestDelegate delegate;
    delegate.folder = at("App");
    QDir(m_folder.path()).mkpath(QStringLiteral("App/themes"));
    writeFile(at("App/themes/bg.png"), "bg");
    KREDataManager::setApplicationDelegate(&delegate);
    Ref<KREData> data = m_manager->dataFromApplicationPath(QStringLiteral("themes/bg.png"), QString(), true);
    KREDataManager::setApplicationDelegate(nullptr);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->resourceType(), KREResourceTypeApplication);
    EXPECT_EQ(data->path(), QStringLiteral("themes/bg.png"));
    EXPECT_EQ(data->data(), QByteArray("bg"));
    EXPECT_TRUE(m_manager->isAnyDataApplicationBundled());

    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_TRUE(m_manager->resolveApplicationResourcePath(QStringLiteral("x")).isNull()) << "no delegate";
}

TEST_F(KREDataManagerTest, ReplacingContents)
{
    Ref<KREData> shared = m_manager->dataFromNSData("old", QStringLiteral("a.txt"), 0, true);
    m_manager->replaceContentsOfData(shared.get(), KRUMemoryDataRepresentation::create(Data::make("new")));
    EXPECT_EQ(shared->data(), QByteArray("new"));
    EXPECT_TRUE(shared->hasChangedSinceArchive());
    // The shared set finds the data by its new contents, and no longer by the old ones.
    EXPECT_EQ(m_manager->dataFromNSData("new", QStringLiteral("b.txt"), 0, true).get(), shared.get());
    EXPECT_NE(m_manager->dataFromNSData("old", QStringLiteral("c.txt"), 0, true).get(), shared.get());

    TestDelegate delegate;
    delegate.folder = m_folder.path();
    writeFile(at("app.png"), "app");
    KREDataManager::setApplicationDelegate(&delegate);
    Ref<KREData> application = m_manager->dataFromApplicationPath(QStringLiteral("app.png"), QString(), false);
    KREDataManager::setApplicationDelegate(nullptr);
    ASSERT_TRUE(application);
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    m_manager->replaceContentsOfData(application.get(), KRUMemoryDataRepresentation::create(Data::make("no")));
    EXPECT_EQ(application->data(), QByteArray("app"));
    EXPECT_FALSE(application->hasChangedSinceArchive());
    EXPECT_TRUE(log.messages().join('\n').contains(QStringLiteral("Can only replace the contents of document or external resources.")));
}

TEST_F(KREDataManagerTest, ObjectCacheAndItsProgrammingErrors)
{
    Ref<KREData> data = m_manager->dataFromNSData("x", QStringLiteral("x.png"), 0, false);
    Ref<Object> image = String::make(QStringLiteral("decoded"));
    m_manager->setObject(image, QStringLiteral("kKRRImageBinaryDMIdentifier"), data.get());
    EXPECT_EQ(m_manager->objectWithIdentifier(QStringLiteral("kKRRImageBinaryDMIdentifier"), data.get()).get(), image.get());
    EXPECT_FALSE(m_manager->objectWithIdentifier(QStringLiteral("other"), data.get()));

    try {
        m_manager->setObject(image, QString(), data.get());
        FAIL() << "a nil identifier raises";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.reason(), QStringLiteral("setObject:ofClass:forData: identifier is nil"));
    }
    EXPECT_THROW(m_manager->objectWithIdentifier(QStringLiteral("x"), nullptr), Exception);
}

TEST_F(KREDataManagerTest, MetadataTablesOfTheSaveUnderWayAreConsultedOnlyForMissingTables)
{
    Ref<KREData> mine = m_manager->dataFromNSData("1", QStringLiteral("1"), 0, false);
    Ref<KREData> saved = m_manager->dataFromNSData("2", QStringLiteral("2"), 0, false);
    Ref<Object> key = String::make(QStringLiteral("movie"));
    m_manager->setData(mine.get(), key.get(), QStringLiteral("own"));

    Ref<MutableDictionary> save = MutableDictionary::make();
    for (const char* table : {"own", "save"}) {
        Ref<KRUNoCopyDictionary> entries = KRUNoCopyDictionary::make();
        entries->setObject(saved, key);
        save->setObject(entries, QString::fromUtf8(table));
    }
    m_manager->setUnderlyingPerDataMetadataMap(save);
    EXPECT_EQ(m_manager->dataForKey(key.get(), QStringLiteral("own")), mine.get());
    EXPECT_EQ(m_manager->dataForKey(key.get(), QStringLiteral("save")), saved.get());

    m_manager->unionPerDataMetadataMap(*save);
    EXPECT_EQ(m_manager->dataForKey(key.get(), QStringLiteral("own")), saved.get()) << "the save's entries win";
    EXPECT_EQ(m_manager->dataForKey(key.get(), QStringLiteral("save")), saved.get());
    EXPECT_FALSE(m_manager->dataForKey(key.get(), QStringLiteral("none")));
}

TEST_F(KREDataManagerTest, CryptoKeyVerifierAndHint)
{
    Ref<KRUCryptoKey> key = KRUCryptoKey::createAes128KeyFromPassphrase("secret", 6, 1000);
    m_manager->setCryptoKey(key, QStringLiteral("hint"));
    const QByteArray verifier = m_manager->passphraseVerifier();
    EXPECT_FALSE(verifier.isEmpty());
    EXPECT_EQ(m_manager->passphraseVerifier(), verifier) << "made once";
    m_manager->setEncryptedDocumentUuid("uuid");

    m_manager->setCryptoKey(key, QStringLiteral("other hint"));
    EXPECT_EQ(m_manager->passphraseHint(), QStringLiteral("other hint"));
    EXPECT_EQ(m_manager->passphraseVerifier(), verifier) << "the same key keeps its verifier";

    m_manager->setCryptoKey(nullptr, QString());
    EXPECT_TRUE(m_manager->passphraseVerifier().isEmpty());
    EXPECT_TRUE(m_manager->encryptedDocumentUuid().isEmpty());
}

TEST_F(KREDataManagerTest, TheTemporaryFolderGoesWithTheManagerAndDataForgetIt)
{
    Ref<KREData> data = m_manager->dataFromNSData("temporary", QStringLiteral("t.txt"), 0, false);
    data->createTemporaryStorageAllowingEncryption(false);
    const QString folder = m_manager->temporaryDirectory();
    ASSERT_FALSE(folder.isNull());
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/t.txt")));

    m_manager = nullptr;
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(data->manager(), nullptr);
    EXPECT_FALSE(data->hasTemporaryStorage());
}

TEST_F(KREDataManagerTest, AFolderWithACopyAPasteboardStillUsesStaysOnDisk)
{
    Ref<KREData> data = m_manager->dataFromNSData("copied", QStringLiteral("c.txt"), 0, false);
    data->createTemporaryStorageAllowingEncryption(false);
    const QString folder = m_manager->temporaryDirectory();
    KREData* const onPasteboard = data.get();
    KREDataManager::setPasteboardReferenceTest([onPasteboard](KREData* d) { return d == onPasteboard; });
    m_manager = nullptr;
    KREDataManager::setPasteboardReferenceTest(nullptr);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/c.txt")));
    QDir(folder).removeRecursively();
}

} // namespace
