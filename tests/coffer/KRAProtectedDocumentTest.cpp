#include "PackageTestSupport.h"

#include "KRACommon.h"
#include "KRAKeychainUtils.h"
#include "KRAProtectedDocumentInfo.h"

#include "KRUCryptoKey.h"
#include "KRUCryptoUtils.h"

#include "FileReference.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kretest;
using namespace pkgtest;

namespace {

class ProtectedDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        TestPassphraseController::install();
        TestPassphraseController::dialogs = 0;
        TestPassphraseController::saveInKeychain = false;
    }
    /// A package folder protected by the passphrase, with the identifier and hint given.
    QString package(const QString& name, const QByteArray& passphrase, const QByteArray& uuid, const QString& hint)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(QDir().mkpath(path));
        Ref<KRUCryptoKey> key =
            KRUCryptoKey::createAes128KeyFromPassphrase(passphrase.constData(), std::uint32_t(passphrase.size()));
        writeFile(path + QStringLiteral("/.tvpv"), KRUCryptoUtils::generatePassphraseVerifierForKey(key.get()));
        if (!uuid.isEmpty())
            writeFile(path + QStringLiteral("/.tvuuid"), uuid);
        if (!hint.isNull())
            writeFile(path + QStringLiteral("/.tvph"), KRUCryptoUtils::encodePassphraseHint(hint));
        return path;
    }

    QTemporaryDir m_folder;
    StoreScope m_store;
};

TEST_F(ProtectedDocumentTest, InfoReadsThePackageOnce)
{
    const QString path = package(QStringLiteral("Doc.tvd"), "p\xC3\xA4ss", "UUID-1", QStringLiteral("a hint"));
    Ref<KRAProtectedDocumentInfo> info = KRAProtectedDocumentInfo::createWithBundlePath(path);
    EXPECT_EQ(info->filename(), QStringLiteral("Doc.tvd"));
    EXPECT_EQ(info->passphraseHint(), QStringLiteral("a hint"));
    EXPECT_EQ(info->uuid(), QByteArray("UUID-1"));
    // The passphrase is compared as its UTF-8 bytes.
    EXPECT_TRUE(info->checkPassphrase(QString::fromUtf8("p\xC3\xA4ss")));
    EXPECT_FALSE(info->checkPassphrase(QStringLiteral("pass")));
    EXPECT_FALSE(info->checkPassphrase(QString()));

    // Later changes to the package are not seen by the same info.
    writeFile(path + QStringLiteral("/.tvuuid"), "UUID-2");
    QFile::remove(path + QStringLiteral("/.tvph"));
    EXPECT_EQ(info->uuid(), QByteArray("UUID-1"));
    EXPECT_EQ(info->passphraseHint(), QStringLiteral("a hint"));

    const QString bare = m_folder.filePath(QStringLiteral("Bare.tvd"));
    ASSERT_TRUE(QDir().mkpath(bare));
    Ref<KRAProtectedDocumentInfo> none = KRAProtectedDocumentInfo::createWithBundlePath(bare);
    EXPECT_TRUE(none->passphraseHint().isNull());
    EXPECT_TRUE(none->uuid().isEmpty());
    EXPECT_FALSE(none->checkPassphrase(QStringLiteral("anything")));
}

TEST_F(ProtectedDocumentTest, ExtensionHiddenFollowsTheDesktopFlags)
{
    const QString path = package(QStringLiteral("Doc.tvd"), "x", QByteArray(), QString());
    Ref<KRAProtectedDocumentInfo> info = KRAProtectedDocumentInfo::createWithBundlePath(path);
    EXPECT_FALSE(info->fileExtensionHidden());
    FinderInfo flags{};
    flags[25] = 0x10;
    ASSERT_EQ(FSSetFinderInfo(path, flags), FileStatus::NoError);
    EXPECT_TRUE(info->fileExtensionHidden());
}

TEST_F(ProtectedDocumentTest, PassphrasesOfDocumentsWithOneNameGetNumberedServices)
{
    const QString first = package(QStringLiteral("Name"), "one", "UUID-A", QString());
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("other"))));
    const QString second = package(QStringLiteral("other/Name"), "two", "UUID-B", QString());
    Ref<KRAProtectedDocumentInfo> a = KRAProtectedDocumentInfo::createWithBundlePath(first);
    Ref<KRAProtectedDocumentInfo> b = KRAProtectedDocumentInfo::createWithBundlePath(second);
    KRAKeychainUtils::addPassphrase(QStringLiteral("one"), *a);
    KRAKeychainUtils::addPassphrase(QStringLiteral("two"), *b);
    ASSERT_EQ(m_store.store->count(), 2);
    EXPECT_EQ(m_store.store->attributesAt(0).service, QByteArray("Name"));
    EXPECT_EQ(m_store.store->attributesAt(1).service, QByteArray("Name (1)"));
    EXPECT_EQ(m_store.store->attributesAt(1).label, QByteArray("Name"));
    EXPECT_EQ(m_store.store->attributesAt(1).generic, QByteArray("UUID-B"));
    EXPECT_EQ(m_store.store->attributesAt(1).description, QByteArray("Lorvik Document Password"));
    EXPECT_EQ(KRAKeychainUtils::passphraseForDocument(*a), QStringLiteral("one"));
    EXPECT_EQ(KRAKeychainUtils::passphraseForDocument(*b), QStringLiteral("two"));

    // A third document of that name takes the next number; storing again replaces the item.
    ASSERT_TRUE(QDir().mkpath(m_folder.filePath(QStringLiteral("more"))));
    const QString thirdPath = package(QStringLiteral("more/Name"), "three", "UUID-C", QString());
    Ref<KRAProtectedDocumentInfo> c = KRAProtectedDocumentInfo::createWithBundlePath(thirdPath);
    KRAKeychainUtils::addPassphrase(QString::fromUtf8("thr\xC3\xA9\x65"), *c);
    ASSERT_EQ(m_store.store->count(), 3);
    EXPECT_EQ(m_store.store->attributesAt(2).service, QByteArray("Name (2)"));
    KRAKeychainUtils::addPassphrase(QStringLiteral("changed"), *b);
    EXPECT_EQ(m_store.store->count(), 3);
    EXPECT_EQ(KRAKeychainUtils::passphraseForDocument(*b), QStringLiteral("changed"));
    EXPECT_EQ(KRAKeychainUtils::passphraseForDocument(*c), QString::fromUtf8("thr\xC3\xA9\x65"));
}

TEST_F(ProtectedDocumentTest, ControllerPrefersTheStoredPassphrase)
{
    const QString path = package(QStringLiteral("Doc.tvd"), "right", "UUID-1", QString());
    Ref<KRAProtectedDocumentInfo> info = KRAProtectedDocumentInfo::createWithBundlePath(path);

    // Nothing stored: the dialog asks, and stores the answer when told to.
    TestPassphraseController::answer = QStringLiteral("right");
    TestPassphraseController::saveInKeychain = true;
    Ref<KRADocumentPassphraseController> controller = KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(
        TestPassphraseController::staticClass(), info);
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->getPassphraseFromUser(), QStringLiteral("right"));
    EXPECT_EQ(TestPassphraseController::dialogs, 1);
    EXPECT_EQ(m_store.store->count(), 1);

    // Stored and accepted: no dialog.
    Ref<KRADocumentPassphraseController> again = KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(
        TestPassphraseController::staticClass(), KRAProtectedDocumentInfo::createWithBundlePath(path));
    EXPECT_EQ(again->getPassphraseFromUser(), QStringLiteral("right"));
    EXPECT_EQ(TestPassphraseController::dialogs, 1);

    // A stored passphrase the package refuses goes to the dialog, which the user cancels.
    KRAKeychainUtils::addPassphrase(QStringLiteral("wrong"), *info);
    TestPassphraseController::answer = QString();
    Ref<KRADocumentPassphraseController> third = KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(
        TestPassphraseController::staticClass(), KRAProtectedDocumentInfo::createWithBundlePath(path));
    EXPECT_TRUE(third->getPassphraseFromUser().isNull());
    EXPECT_EQ(TestPassphraseController::dialogs, 2);

    // Without an identifier the store is not consulted.
    const QString bare = package(QStringLiteral("Bare.tvd"), "right", QByteArray(), QString());
    TestPassphraseController::answer = QStringLiteral("typed");
    TestPassphraseController::saveInKeychain = false;
    Ref<KRADocumentPassphraseController> fourth = KRADocumentPassphraseController::passphraseControllerWithDocumentInfo(
        TestPassphraseController::staticClass(), KRAProtectedDocumentInfo::createWithBundlePath(bare));
    EXPECT_EQ(fourth->getPassphraseFromUser(), QStringLiteral("typed"));
}

TEST_F(ProtectedDocumentTest, DocumentIdentifiersAreUuidText)
{
    const QByteArray one = KRAKeychainUtils::generateDocumentUuid();
    const QByteArray two = KRAKeychainUtils::generateDocumentUuid();
    EXPECT_NE(one, two);
    const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(form.match(QString::fromLatin1(one)).hasMatch()) << one.constData();
}

} // namespace
