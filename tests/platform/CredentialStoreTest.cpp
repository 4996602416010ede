#include "CredentialItem.h"
#include "CredentialStore.h"
#include "InMemoryCredentialStore.h"
#include "SecretServiceCredentialStore.h"

#include <gtest/gtest.h>

TEST(CredentialStoreTest, InMemoryHandlesDieWithTheirItem)
{
    Ref<InMemoryCredentialStore> store = InMemoryCredentialStore::create();
    CredentialStore::Attributes attributes;
    attributes.generic = QByteArray("key");
    attributes.account = QByteArray("first");
    ASSERT_EQ(store->addGenericItem(attributes, QByteArray("one")), CredentialStore::Success);
    attributes.account = QByteArray("second");
    ASSERT_EQ(store->addGenericItem(attributes, QByteArray("two")), CredentialStore::Success);

    // The first match wins.
    Ref<CredentialItem> item;
    ASSERT_EQ(store->findGenericItem(QByteArray("key"), &item), CredentialStore::Success);
    QByteArray secret;
    QByteArray account;
    ASSERT_EQ(store->copyContent(*item, &secret, &account), CredentialStore::Success);
    EXPECT_EQ(secret, QByteArray("one"));
    EXPECT_EQ(account, QByteArray("first"));

    ASSERT_EQ(store->deleteItem(*item), CredentialStore::Success);
    EXPECT_EQ(store->copyContent(*item, &secret, &account), CredentialStore::ItemNotFound);
    EXPECT_EQ(store->deleteItem(*item), CredentialStore::ItemNotFound);

    // A handle of one store means nothing to another.
    Ref<CredentialItem> remaining;
    ASSERT_EQ(store->findGenericItem(QByteArray("key"), &remaining), CredentialStore::Success);
    Ref<InMemoryCredentialStore> other = InMemoryCredentialStore::create();
    EXPECT_EQ(other->deleteItem(*remaining), CredentialStore::ItemNotFound);
    EXPECT_EQ(store->count(), 1);

    EXPECT_EQ(store->findGenericItem(QByteArray("nothing"), &item), CredentialStore::ItemNotFound);
    EXPECT_FALSE(item);
}

TEST(CredentialStoreTest, DefaultStoreCanBeReplacedAndRestored)
{
    Ref<InMemoryCredentialStore> store = InMemoryCredentialStore::create();
    Ref<CredentialStore> previous = CredentialStore::setDefaultStore(store);
    EXPECT_EQ(CredentialStore::defaultStore(), store);
    CredentialStore::setDefaultStore(previous);
    // Back to the session's secret service, never a store of our own making.
    EXPECT_TRUE(objectCast<SecretServiceCredentialStore>(CredentialStore::defaultStore()));
    EXPECT_NE(CredentialStore::defaultStore(), store);
}

TEST(CredentialStoreTest, ServiceAndAccountAreUniqueAmongItems)
{
    Ref<InMemoryCredentialStore> store = InMemoryCredentialStore::create();
    CredentialStore::Attributes first;
    first.generic = QByteArray("one");
    first.service = QByteArray("Name");
    ASSERT_EQ(store->addGenericItem(first, QByteArray("a")), CredentialStore::Success);
    CredentialStore::Attributes second = first;
    second.generic = QByteArray("two");
    EXPECT_EQ(store->addGenericItem(second, QByteArray("b")), CredentialStore::DuplicateItem);
    second.account = QByteArray("other account");
    ASSERT_EQ(store->addGenericItem(second, QByteArray("b")), CredentialStore::Success);

    // An item may keep its own pair, but not take another item's.
    Ref<CredentialItem> item;
    ASSERT_EQ(store->findGenericItem(QByteArray("two"), &item), CredentialStore::Success);
    EXPECT_EQ(store->modifyItem(*item, second, QByteArray("c")), CredentialStore::Success);
    EXPECT_EQ(store->modifyItem(*item, first, QByteArray("c")), CredentialStore::DuplicateItem);
    EXPECT_EQ(store->count(), 2);
}
