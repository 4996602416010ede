#include "KRUKeychainUtils.h"

#include "CredentialStore.h"
#include "Error.h"
#include "InMemoryCredentialStore.h"
#include "ScopedEnvironmentVariable.h"
#include "SecretServiceCredentialStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QByteArray>

namespace {
/// Puts a store in place of the user's for the length of a test.
class StoreScope {
public:
    explicit StoreScope(Ref<CredentialStore> store) : m_previous(CredentialStore::setDefaultStore(std::move(store))) {}
    ~StoreScope() { CredentialStore::setDefaultStore(std::move(m_previous)); }

private:
    Ref<CredentialStore> m_previous;
};

/// Points the session bus at a socket nobody listens on, so no secret service can be reached.
class NoSessionBus : testsupport::ScopedEnvironmentVariable {
public:
    NoSessionBus() : ScopedEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tolvane-test-bus") {}
};

const QByteArray kItem("\x01\x02sharing-account\x00\xff", 19);
} // namespace

TEST(KRUKeychainUtilsTest, StoresFindsUpdatesAndRemovesAnItem)
{
    Ref<InMemoryCredentialStore> store = InMemoryCredentialStore::create();
    StoreScope scope(store);

    Ref<Error> error;
    ASSERT_TRUE(KRUKeychainUtils::setPassphrase(QStringLiteral("first"), kItem, QStringLiteral("Sharing"),
                                                QStringLiteral("account password"), QStringLiteral("My label"),
                                                QStringLiteral("anna"), &error));
    ASSERT_EQ(store->count(), 1);
    const CredentialStore::Attributes& attributes = store->attributesAt(0);
    EXPECT_EQ(attributes.generic, kItem);
    EXPECT_EQ(attributes.service, QByteArray("Sharing"));
    EXPECT_EQ(attributes.description, QByteArray("account password"));
    EXPECT_EQ(attributes.label, QByteArray("My label"));
    EXPECT_EQ(attributes.account, QByteArray("anna"));

    // A second store with the same bytes updates the one item.
    const QString secondPassphrase = QString::fromUtf8("zweites Kennwort: \xc3\xa4\xc3\xb6\xc3\xbc \xe2\x82\xac \xf0\x9f\x94\x91");
    ASSERT_TRUE(KRUKeychainUtils::setPassphrase(secondPassphrase, kItem, QStringLiteral("Sharing"), QString(),
                                                QString(), QString::fromUtf8("j\xc3\xb6rg"), &error));
    EXPECT_EQ(store->count(), 1);

    QString account;
    QString passphrase;
    ASSERT_TRUE(KRUKeychainUtils::lookupGenericItem(kItem, &account, &passphrase, &error));
    EXPECT_EQ(passphrase, secondPassphrase);
    EXPECT_EQ(account, QString::fromUtf8("j\xc3\xb6rg"));

    // Other identifying bytes find nothing, even a prefix of these.
    EXPECT_FALSE(KRUKeychainUtils::lookupGenericItem(kItem.left(5), &account, &passphrase, &error));

    ASSERT_TRUE(KRUKeychainUtils::removeGenericItem(kItem, &error));
    EXPECT_EQ(store->count(), 0);
    error = nullptr;
    EXPECT_FALSE(KRUKeychainUtils::lookupGenericItem(kItem, &account, &passphrase, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ErrorDomain::OSStatus);
    EXPECT_EQ(error->code(), -25300);

    // Removing what is not there succeeds.
    error = nullptr;
    EXPECT_TRUE(KRUKeychainUtils::removeGenericItem(kItem, &error));
    EXPECT_FALSE(error);
}

TEST(KRUKeychainUtilsTest, EmptyPassphraseAndSeveralItemsStayApart)
{
    Ref<InMemoryCredentialStore> store = InMemoryCredentialStore::create();
    StoreScope scope(store);
    ASSERT_TRUE(KRUKeychainUtils::setPassphrase(QString(), QByteArray("a"), QString(), QString(), QString(),
                                                QStringLiteral("x")));
    ASSERT_TRUE(KRUKeychainUtils::setPassphrase(QStringLiteral("b-secret"), QByteArray("b"), QString(), QString(),
                                                QString(), QStringLiteral("y")));
    QString account;
    QString passphrase = QStringLiteral("unchanged");
    ASSERT_TRUE(KRUKeychainUtils::lookupGenericItem(QByteArray("a"), &account, &passphrase));
    EXPECT_TRUE(passphrase.isEmpty());
    EXPECT_EQ(account, QStringLiteral("x"));
    ASSERT_TRUE(KRUKeychainUtils::lookupGenericItem(QByteArray("b"), &account, &passphrase));
    EXPECT_EQ(passphrase, QStringLiteral("b-secret"));
    EXPECT_EQ(account, QStringLiteral("y"));
}

TEST(KRUKeychainUtilsTest, SecretThatIsNoTextFailsWithoutAnError)
{
    Ref<InMemoryCredentialStore> store = InMemoryCredentialStore::create();
    StoreScope scope(store);
    CredentialStore::Attributes attributes;
    attributes.generic = QByteArray("raw");
    attributes.account = QByteArray("someone");
    ASSERT_EQ(store->addGenericItem(attributes, QByteArray("\xff\xfe bad", 6)), 0);
    Ref<Error> error;
    QString passphrase = QStringLiteral("unchanged");
    EXPECT_FALSE(KRUKeychainUtils::lookupGenericItem(QByteArray("raw"), nullptr, &passphrase, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(passphrase, QStringLiteral("unchanged"));
}

TEST(KRUKeychainUtilsTest, WithoutASecretServiceStoringFailsAndNothingIsKept)
{
    NoSessionBus noBus;
    StoreScope scope(SecretServiceCredentialStore::create());
    testsupport::CapturedLog log;

    Ref<Error> error;
    EXPECT_FALSE(KRUKeychainUtils::setPassphrase(QStringLiteral("secret"), kItem, QStringLiteral("Sharing"),
                                                 QString(), QString(), QStringLiteral("anna"), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), ErrorDomain::OSStatus);
    EXPECT_EQ(error->code(), CredentialStore::NotAvailable);
    // The failed search is reported before the store is tried.
    ASSERT_FALSE(log.messages().isEmpty());
    EXPECT_TRUE(log.messages().first().startsWith(
        QStringLiteral("Got error during lookup when creating keychain item for generic item: ")));

    error = nullptr;
    QString passphrase;
    EXPECT_FALSE(KRUKeychainUtils::lookupGenericItem(kItem, nullptr, &passphrase, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), CredentialStore::NotAvailable);

    error = nullptr;
    EXPECT_FALSE(KRUKeychainUtils::removeGenericItem(kItem, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), CredentialStore::NotAvailable);
}
