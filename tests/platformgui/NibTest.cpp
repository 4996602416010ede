#include "Nib.h"

#include "Bundle.h"
#include "Exception.h"
#include "String.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(NibTest, RegisteredInterfacesAreFoundByBundleAndName)
{
    Ref<Bundle> main = Bundle::main();
    const QString name = QStringLiteral("NibTestPanel");
    ASSERT_FALSE(Nib::bundleHasNib(*main, name));
    EXPECT_FALSE(Nib::createWithNibNamed(name, nullptr));

    Object* seenOwner = nullptr;
    Nib::registerNib(*main, name, [&seenOwner](Object* owner) {
        seenOwner = owner;
        return std::vector<Ref<Object>>{str(QStringLiteral("top")), str(QStringLiteral("second"))};
    });
    EXPECT_TRUE(Nib::bundleHasNib(*main, name));
    Ref<Nib> nib = Nib::createWithNibNamed(name, main.get());
    ASSERT_TRUE(nib);
    EXPECT_EQ(nib->name(), name);
    // Null stands for the main bundle.
    EXPECT_TRUE(Nib::createWithNibNamed(name, nullptr));

    Ref<String> owner = str(QStringLiteral("owner"));
    std::vector<Ref<Object>> objects;
    ASSERT_TRUE(nib->instantiateNibWithOwner(owner.get(), &objects));
    EXPECT_EQ(seenOwner, owner.get());
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->description(), QStringLiteral("top"));

    // Another bundle does not see it.
    if (Ref<Bundle> platform = Bundle::forLibrary(QStringLiteral("PlatformGui")); platform && platform->bundlePath() != main->bundlePath())
        EXPECT_FALSE(Nib::bundleHasNib(*platform, name));

    Nib::unregisterNib(*main, name);
    EXPECT_FALSE(Nib::bundleHasNib(*main, name));
}

TEST(NibTest, ABuilderThatRaisesLoadsNothing)
{
    Ref<Bundle> main = Bundle::main();
    const QString name = QStringLiteral("NibTestBroken");
    Nib::registerNib(*main, name, [](Object*) -> std::vector<Ref<Object>> {
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("no outlet"));
    });
    testsupport::CapturedLog log;
    std::vector<Ref<Object>> objects{str(QStringLiteral("kept"))};
    EXPECT_FALSE(Nib::createWithNibNamed(name, main.get())->instantiateNibWithOwner(nullptr, &objects));
    EXPECT_EQ(objects.size(), 1u);
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_EQ(log.messages().front(), QStringLiteral("Could not load the interface \"NibTestBroken\": no outlet"));
    Nib::unregisterNib(*main, name);
}
