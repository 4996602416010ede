#include "RZDomainArchiverDOM.h"

#include "RZAssetManager.h"
#include "RZDomain.h"
#include "RZDomainModel.h"
#include "RZFileSystemFunctions.h"
#include "RZPageArchivingTestSetup.h"
#include "RZPageModel.h"
#include "RZSiteModel.h"


#include "KRAError.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"

#include "Alert.h"
#include "Exception.h"
#include "Presenter.h"
#include "UserDefaults.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// A user default set for the test's life.
class ScopedDefault {
public:
    ScopedDefault(const QString& key, const QString& value) : m_key(key)
    {
        UserDefaults::standard().setString(value, key);
    }
    ~ScopedDefault() { UserDefaults::standard().removeObjectForKey(m_key); }

private:
    QString m_key;
};

/// A site document that keeps the previous package as a backup.
class BackupKeepingDomain : public RZDomain {
public:
    bool keepBackupFile() const override { return true; }

protected:
    ~BackupKeepingDomain() override = default;
};

/// A writer that raises as one stage of the save begins.
class FailingArchiver : public RZDomainArchiverDOM {
public:
    explicit FailingArchiver(int stage) : RZDomainArchiverDOM(nullptr, false), m_stage(stage) {}
    void saveStageWillBegin(int stage) override
    {
        if (stage == m_stage)
            raiseException(ExceptionName::Generic, QStringLiteral("injected failure"));
    }

protected:
    ~FailingArchiver() override = default;

private:
    int m_stage;
};

/// Every file of a folder (relative path → bytes).
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), testsupport::fileContents(path));
    }
    return files;
}

class RZDomainArchiverDOMTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        archivetest::ensurePageArchiving();
        makeDocument(RZDomain::create());
        package = folder.filePath(QStringLiteral("Domain.sites2"));
    }
    void TearDown() override
    {
        RZSetExchangeRefusedForTesting(false);
        document->close();
    }
    void makeDocument(Ref<RZDomain> made)
    {
        if (document)
            document->close();
        document = std::move(made);
        document->createUntitledDocumentDefaults();
        site = RZSiteModel::createWithName(QStringLiteral("Site"));
        document->pDomainModel()->insertSite(site.get(), 0);
        first = RZPageModel::createWithName(QStringLiteral("Home"));
        second = RZPageModel::createWithName(QStringLiteral("About"));
        site->insertNode(first.get(), 0);
        site->insertNode(second.get(), 1);
    }
    bool save(const QString& target, RZDomainArchiverDOM* writer = nullptr, unsigned saveType = KRASaveAsType)
    {
        Ref<RZDomainArchiverDOM> own = writer ? Ref<RZDomainArchiverDOM>::retain(writer) : RZDomainArchiverDOM::create(nullptr, false);
        const bool written = own->writeFile(target, *document, document->fileName(), saveType, KRACurrentArchivedVersions);
        if (written && saveType != KRASaveToType)
            document->setFileName(target);
        return written;
    }
    QStringList leftovers() const
    {
        return QDir(folder.path()).entryList({ QStringLiteral(".*saving*"), QStringLiteral("*~*") },
                                             QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    testsupport::AssertionsAsInProgram assertions;
    archivetest::ScopedNavbarWidget navbar;
    QTemporaryDir folder;
    QString package;
    Ref<RZDomain> document;
    Ref<RZSiteModel> site;
    Ref<RZPageModel> first;
    Ref<RZPageModel> second;
};

TEST_F(RZDomainArchiverDOMTest, WritesTheIndexPkgInfoAndOneFilePerPage)
{
    struct Case {
        const char* level;
        const char* suffix;
    };
    for (const Case& c : { Case { "3", ".xml.gz" }, Case { "0", ".xml" } }) {
        SCOPED_TRACE(c.level);
        ScopedDefault level(QStringLiteral("SaveCompressionLevel"), QString::fromLatin1(c.level));
        const QString target = folder.filePath(QStringLiteral("Level%1.sites2").arg(QString::fromLatin1(c.level)));
        makeDocument(RZDomain::create());
        ASSERT_TRUE(save(target));

        const QString index = target + QStringLiteral("/index") + QString::fromLatin1(c.suffix);
        ASSERT_TRUE(QFile::exists(index));
        const QByteArray xml = testsupport::fileContents(index);
        if (QByteArray(c.suffix).endsWith(".gz")) {
            EXPECT_TRUE(xml.startsWith("\x1f\x8b"));
        } else {
            EXPECT_TRUE(QRegularExpression(QStringLiteral("<([a-z]+:)?document "))
                            .match(QString::fromUtf8(xml)).hasMatch()) << xml.left(300).toStdString();
            EXPECT_TRUE(QRegularExpression(QStringLiteral("[a-z]+:generator=\"tolvane\"")).match(QString::fromUtf8(xml)).hasMatch());
        }
        EXPECT_EQ(testsupport::fileContents(target + QStringLiteral("/Contents/PkgInfo")), QByteArray("????????"));

        const QString pagePattern = QStringLiteral("^domain-%1/site-%2/site-page-([0-9A-F-]{36})/site-page-\\1%3$")
                                        .arg(QRegularExpression::escape(document->pDomainModel()->GUID()),
                                             QRegularExpression::escape(site->GUID()),
                                             QRegularExpression::escape(QString::fromLatin1(c.suffix)));
        const QRegularExpression pageFile(pagePattern, QRegularExpression::CaseInsensitiveOption);
        int pages = 0;
        for (const QString& path : snapshot(target).keys())
            pages += pageFile.match(path).hasMatch() ? 1 : 0;
        EXPECT_EQ(pages, 2) << pagePattern.toStdString() << "\n" << snapshot(target).keys().join(u' ').toStdString();
        for (const Ref<RZPageModel>& page : { first, second })
            EXPECT_TRUE(QFile::exists(target + QStringLiteral("/") + page->pathRelativeToBundle() + QStringLiteral("/site-page-")
                                      + page->GUID() + QString::fromLatin1(c.suffix)));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
}

TEST_F(RZDomainArchiverDOMTest, AFailureAtAnyStageLeavesThePreviousPackageAsItWas)
{
    ASSERT_TRUE(save(package));
    const QMap<QString, QByteArray> before = snapshot(package);
    ASSERT_FALSE(before.isEmpty());
    first->setName(QStringLiteral("Changed"));
    for (int stage = 1; stage <= 7; ++stage) {
        SCOPED_TRACE(stage);
        Ref<FailingArchiver> writer = makeRef<FailingArchiver>(stage);
        EXPECT_FALSE(save(package, writer.get(), KRAOrdinarySaveType));
        EXPECT_EQ(snapshot(package), before);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
    }
    // And the package still saves over itself afterwards.
    EXPECT_TRUE(save(package, nullptr, KRAOrdinarySaveType));
    EXPECT_NE(snapshot(package), before);
}

TEST_F(RZDomainArchiverDOMTest, AFailedSaveOntoAnotherExistingPackageLeavesItInPlace)
{
    const QString other = folder.filePath(QStringLiteral("Other.sites2"));
    QDir().mkpath(other + QStringLiteral("/Contents"));
    QFile marker(other + QStringLiteral("/index.xml"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("previous");
    marker.close();
    const QMap<QString, QByteArray> before = snapshot(other);

    Ref<FailingArchiver> writer = makeRef<FailingArchiver>(6);
    EXPECT_FALSE(save(other, writer.get()));
    EXPECT_EQ(snapshot(other), before);

    EXPECT_TRUE(save(other));
    EXPECT_FALSE(QFile::exists(other + QStringLiteral("/index.xml")) && testsupport::fileContents(other + QStringLiteral("/index.xml")) == "previous");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(RZDomainArchiverDOMTest, SavingWhereTheExchangeIsRefusedRenamesTheOldPackageAwayFirst)
{
    ASSERT_TRUE(save(package));
    const QMap<QString, QByteArray> before = snapshot(package);
    RZSetExchangeRefusedForTesting(true);
    first->setName(QStringLiteral("Renamed"));
    first->setNonUndoableChangeRequiresArchiving(true);
    ASSERT_TRUE(save(package, nullptr, KRAOrdinarySaveType));
    EXPECT_NE(snapshot(package), before);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(RZDomainArchiverDOMTest, TheBackupReplacesAnEarlierOneOnlyWhenTheSaveSucceeds)
{
    makeDocument(makeRef<BackupKeepingDomain>());
    ASSERT_TRUE(save(package));
    const QMap<QString, QByteArray> firstPackage = snapshot(package);
    const QString backup = folder.filePath(QStringLiteral("Backup of Domain.sites2"));
    EXPECT_EQ(snapshot(backup).size(), 0);

    // An earlier backup stays when the save fails, and nothing is left beside it.
    QDir().mkpath(backup);
    QFile earlier(backup + QStringLiteral("/earlier"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();
    Ref<FailingArchiver> writer = makeRef<FailingArchiver>(7);
    EXPECT_FALSE(save(package, writer.get(), KRAOrdinarySaveType));
    EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/earlier")));
    EXPECT_EQ(snapshot(package), firstPackage);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();

    // A successful save makes the previous package the backup; the earlier one is gone.
    ASSERT_TRUE(save(package, nullptr, KRAOrdinarySaveType));
    EXPECT_EQ(snapshot(backup), firstPackage);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Backup of Domain~1.sites2"))));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(RZDomainArchiverDOMTest, CleanupRemovesOnlyWhatNoNodeOwnsAndOnlyWhenAllowed)
{
    ASSERT_TRUE(save(package));
    const QString secondFile = [&] {
        for (const QString& path : snapshot(package).keys())
            if (path.contains(second->GUID()))
                return path;
        return QString();
    }();
    ASSERT_FALSE(secondFile.isEmpty());

    struct Case {
        const char* name;
        const char* cleanup;
        bool droppedNodes;
        bool unreadableAssetList;
        bool strayRemoved;
    };
    for (const Case& c : { Case { "off", "NO", false, false, false }, Case { "after a lossy read", "YES", true, false, false },
                           Case { "asset list unreadable", "YES", false, true, false },
                           Case { "on", "YES", false, false, true } }) {
        SCOPED_TRACE(c.name);
        ScopedDefault cleanup(RZEnableBundleCleanup, QString::fromLatin1(c.cleanup));
        document->setReadDroppedNodes(c.droppedNodes);
        Ref<RZAssetManager> assets = objectCast<RZAssetManager>(Ref<Object>::retain(document->assetManager()));
        ASSERT_TRUE(assets);
        {
            QFile list(package + QStringLiteral("/localAssets.plist"));
            ASSERT_TRUE(list.open(QIODevice::WriteOnly));
            list.write(c.unreadableAssetList ? QByteArray("not a record") : QByteArray());
        }
        if (c.unreadableAssetList) {
            assets->loadLocalAssetPlistFromBundleWithPath(package);
            ASSERT_TRUE(assets->localAssetPlistReadFailed());
        } else {
            QFile::remove(package + QStringLiteral("/localAssets.plist"));
            assets->loadLocalAssetPlistFromBundleWithPath(package);
            ASSERT_FALSE(assets->localAssetPlistReadFailed());
        }
        QDir().mkpath(package + QStringLiteral("/stray/empty"));
        QFile stray(package + QStringLiteral("/stray/old.xml"));
        ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        stray.close();
        QFile preserved(package + QStringLiteral("/DomainState.archive"));
        ASSERT_TRUE(preserved.open(QIODevice::WriteOnly));
        preserved.close();

        // Only the first page changed, so the second page's file is not written by this save.
        first->setNonUndoableChangeRequiresArchiving(true);
        ASSERT_TRUE(save(package, nullptr, KRAOrdinarySaveType));
        EXPECT_EQ(!QFile::exists(package + QStringLiteral("/stray/old.xml")), c.strayRemoved);
        EXPECT_EQ(!QFileInfo::exists(package + QStringLiteral("/stray")), c.strayRemoved);
        EXPECT_TRUE(QFile::exists(package + QStringLiteral("/") + secondFile));
        EXPECT_TRUE(QFile::exists(package + QStringLiteral("/DomainState.archive")));
    }
    document->setReadDroppedNodes(false);
}

TEST(RZDomainArchiverDOMPathsTest, WhatTheCleanupKeepsAndWhatStaysOutOfBackups)
{
    Ref<RZDomainArchiverDOM> writer = RZDomainArchiverDOM::create(nullptr, false);
    struct Case {
        const char* path;
        bool preserved;
        bool inBackups;
    };
    const Case cases[] = {
        { "thumbs/page_thumb_1-1.tiff", true, true },
        { "THUMBS", true, true },
        { "assets.plist", true, false },
        { "sharedassets.plist", true, false },
        { "hitCounters-1.plist", true, true },
        { "cached_resources/a/b", true, true },
        { "DomainState.archive", true, true },
        { "localAssets.plist", true, true },
        { "tracking/x.plist", true, true },
        { "Peekly/Thumbnail.jpg", true, true },
        { "com.vantor.tolvane.widget.map.plist", true, true },
        { "sub/com.vantor.tolvane.widget.map.plist", true, true },
        { "com.vantor.tolvane.widget.map.txt", false, true },
        { "Albums/A/web.jpg", false, false },
        { "Albums/A/thumb.jpg", false, false },
        { "Albums/A/big.jpg", false, true },
        { "Other/web.jpg", false, true },
        { "web.jpg", false, true },
        { "stray.txt", false, true },
        { "x/DomainState.archive", false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(writer->shouldPathBePreserved(QString::fromLatin1(c.path)), c.preserved);
        EXPECT_EQ(writer->shouldPathBeepochsafed(QString::fromLatin1(c.path)), c.inBackups);
    }
}

TEST(RZDomainArchiverDOMPathsTest, ErrorsKeepFatalOnesFirstInTheirOrder)
{
    Ref<RZDomainArchiverDOM> writer = RZDomainArchiverDOM::create(nullptr, false);
    EXPECT_FALSE(writer->errors());
    writer->addErrorWithName(QStringLiteral("w1"), QString(), 0);
    writer->addErrorWithName(QStringLiteral("f1"), QString(), 100);
    writer->addErrorWithName(QStringLiteral("w2"), QString(), 10);
    writer->addErrorWithName(QStringLiteral("f2"), QString(), 100);
    Ref<Array> errors = writer->errors();
    ASSERT_TRUE(errors);
    QStringList names;
    for (std::size_t i = 0; i < errors->count(); ++i)
        names.append(objectCast<KRAError>(errors->objectAtIndex(i))->name());
    EXPECT_EQ(names, (QStringList { "f1", "f2", "w1", "w2" }));
    EXPECT_TRUE(RZDocumentArchiverDOM::hasFatalError(errors.get()));
}

} // namespace

namespace {

/// Answers every alert with the button it was made with, and counts them.
class BackupAlertPresenter : public Presenter {
public:
    explicit BackupAlertPresenter(int answer) : m_answer(answer), m_previous(Presenter::setCurrent(this)) {}
    ~BackupAlertPresenter() override { Presenter::setCurrent(m_previous); }
    int runAlert(Alert&) override
    {
        ++alerts;
        return m_answer;
    }
    void presentAlertSheet(Alert& alert, Window&, std::function<void(int)> answer) override { answer(runAlert(alert)); }
    int alerts = 0;

private:
    int m_answer;
    Presenter* m_previous;
};

TEST(RZDocumentArchiverDOMBackupTest, AFailedBackupPutsTheEarlierBackupBackAndAsksTheUser)
{
    // A move across file systems fails, as a backup onto a full or read-only disk would.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/RZBackupTest-XXXXXX"));
    QTemporaryDir folder;
    ASSERT_TRUE(elsewhere.isValid());
    const QString package = elsewhere.filePath(QStringLiteral("Domain.sites2"));
    QDir().mkpath(package);
    const QString backup = folder.filePath(QStringLiteral("Backup of Domain.sites2"));
    QDir().mkpath(backup);
    QFile earlier(backup + QStringLiteral("/earlier"));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.close();

    struct Case {
        const char* name;
        int answer;
        bool goesOn;
    };
    for (const Case& c : { Case { "Cancel", AlertReturn::Alternate, false }, Case { "Save", AlertReturn::Default, true } }) {
        SCOPED_TRACE(c.name);
        BackupAlertPresenter presenter(c.answer);
        Ref<RZDocumentArchiverDOM> writer = RZDocumentArchiverDOM::create(nullptr, false);
        EXPECT_EQ(writer->backupOriginalAt(package, backup, nullptr), c.goesOn);
        EXPECT_EQ(presenter.alerts, 1);
        EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/earlier")));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("Backup of Domain~1.sites2"))));
        EXPECT_TRUE(QFileInfo(package).isDir());
        EXPECT_TRUE(writer->pathToBackupFile().isEmpty());
    }
}

} // namespace
