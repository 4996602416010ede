#include "PCKeychain.h"

#include "CredentialStore.h"
#include "InMemoryCredentialStore.h"

#include <gtest/gtest.h>

namespace {

constexpr OSType ftpProtocol = fourCharCode("ftp ");

class PCKeychainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = InMemoryCredentialStore::create();
        m_previous = CredentialStore::setDefaultStore(m_store);
    }
    void TearDown() override { CredentialStore::setDefaultStore(m_previous); }

    Ref<InMemoryCredentialStore> m_store;
    Ref<CredentialStore> m_previous;
};

TEST_F(PCKeychainTest, KeepsOnePasswordPerUserServerAndProtocol)
{
    int status = -1;
    EXPECT_TRUE(PCKeychain::savePassword(QStringLiteral("secret1"), QStringLiteral("anna"), QStringLiteral("host.example"),
                                         ftpProtocol, &status));
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(PCKeychain::savePassword(QStringLiteral("secret2"), QStringLiteral("bert"), QStringLiteral("host.example"),
                                         ftpProtocol, nullptr));
    EXPECT_TRUE(PCKeychain::savePassword(QStringLiteral("secret3"), QStringLiteral("anna"), QStringLiteral("other.example"),
                                         ftpProtocol, nullptr));
    // Saving again replaces the item instead of adding a second one.
    EXPECT_TRUE(PCKeychain::savePassword(QStringLiteral("secret4"), QStringLiteral("anna"), QStringLiteral("host.example"),
                                         ftpProtocol, nullptr));
    EXPECT_EQ(m_store->count(), 3);

    EXPECT_EQ(PCKeychain::passwordForUsername(QStringLiteral("anna"), QStringLiteral("host.example"), ftpProtocol, &status),
              QStringLiteral("secret4"));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(PCKeychain::passwordForUsername(QStringLiteral("bert"), QStringLiteral("host.example"), ftpProtocol, nullptr),
              QStringLiteral("secret2"));
    EXPECT_EQ(PCKeychain::passwordForUsername(QStringLiteral("anna"), QStringLiteral("other.example"), ftpProtocol, nullptr),
              QStringLiteral("secret3"));
    // The password itself is in no attribute of the item.
    for (int i = 0; i < m_store->count(); ++i) {
        const CredentialStore::Attributes& attributes = m_store->attributesAt(i);
        for (const QByteArray* field : {&attributes.generic, &attributes.service, &attributes.description,
                                        &attributes.label, &attributes.account})
            EXPECT_FALSE(field->contains("secret")) << field->constData();
    }
}

TEST_F(PCKeychainTest, AnswersNothingForAnUnknownTriple)
{
    PCKeychain::savePassword(QStringLiteral("secret"), QStringLiteral("anna"), QStringLiteral("host.example"), ftpProtocol,
                             nullptr);
    struct Case {
        const char* user;
        const char* server;
        OSType protocol;
    };
    const Case cases[] = {
        {"anna", "host.example", fourCharCode("SFTP")},
        {"ann", "host.example", ftpProtocol},
        {"anna", "host.exampl", ftpProtocol},
        // A user name holding the separator of the other parts must not reach another item.
        {"anna\nhost.example", "", ftpProtocol},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        int status = 0;
        const QString password = PCKeychain::passwordForUsername(QString::fromUtf8(c.user), QString::fromUtf8(c.server),
                                                                 c.protocol, &status);
        EXPECT_TRUE(password.isNull());
        EXPECT_EQ(status, CredentialStore::ItemNotFound);
    }
}

} // namespace
