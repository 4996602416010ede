#include "KRUNibLoader.h"

#include "Bundle.h"
#include "Nib.h"
#include "String.h"
#include "WeakRef.h"

#include <gtest/gtest.h>

namespace {

// An interface of the main bundle for one test, counting its loads.
class NibLoaderTestInterface {
public:
    explicit NibLoaderTestInterface(const QString& name) : m_name(name)
    {
        Nib::registerNib(*Bundle::main(), name, [this](Object* owner) {
            ++loads;
            lastOwner = owner;
            return std::vector<Ref<Object>>{str(QStringLiteral("panel %1").arg(loads)), str(QStringLiteral("menu"))};
        });
    }
    ~NibLoaderTestInterface() { Nib::unregisterNib(*Bundle::main(), m_name); }
    int loads = 0;
    Object* lastOwner = nullptr;

private:
    QString m_name;
};

} // namespace

TEST(KRUNibLoaderTest, FindsTheInterfaceWithOrWithoutExtensionAndReleasesTheEarlierLoad)
{
    NibLoaderTestInterface interface(QStringLiteral("Panel"));
    Ref<KRUNibLoader> loader = KRUNibLoader::create();
    Ref<String> owner = str(QStringLiteral("owner"));
    EXPECT_FALSE(loader->hasLoaded());

    ASSERT_TRUE(loader->loadNibNamed(QStringLiteral("Panel.nib"), owner.get()));
    EXPECT_EQ(interface.lastOwner, owner.get());
    ASSERT_EQ(loader->topLevelObjects().size(), 2u);
    EXPECT_EQ(loader->topLevelObjects()[0]->description(), QStringLiteral("panel 1"));
    WeakRef<Object> first(loader->topLevelObjects()[0].get());

    ASSERT_TRUE(loader->loadNibNamed(QStringLiteral("Panel"), owner.get()));
    EXPECT_EQ(interface.loads, 2);
    EXPECT_EQ(loader->topLevelObjects()[0]->description(), QStringLiteral("panel 2"));
    // The loader was the only owner of the first load's objects.
    EXPECT_TRUE(first.expired());

    WeakRef<Object> second(loader->topLevelObjects()[0].get());
    loader = nullptr;
    EXPECT_TRUE(second.expired());
}

TEST(KRUNibLoaderTest, RefusesMissingNamesAndOwnersAndKeepsWhatItHas)
{
    NibLoaderTestInterface interface(QStringLiteral("KRUNibLoaderTestKept"));
    Ref<KRUNibLoader> loader = KRUNibLoader::create();
    Ref<String> owner = str(QStringLiteral("owner"));
    ASSERT_TRUE(loader->loadNibNamed(QStringLiteral("KRUNibLoaderTestKept"), owner.get()));
    EXPECT_FALSE(loader->loadNibNamed(QStringLiteral("KRUNibLoaderTestMissing"), owner.get()));
    EXPECT_FALSE(loader->loadNibNamed(QString(), owner.get()));
    EXPECT_FALSE(loader->loadNibNamed(QStringLiteral(".nib"), owner.get()));
    EXPECT_FALSE(loader->loadNibNamed(QStringLiteral("KRUNibLoaderTestKept"), nullptr));
    EXPECT_EQ(interface.loads, 1);
    EXPECT_EQ(loader->topLevelObjects().size(), 2u);
}
