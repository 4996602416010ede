#include "CofferTestSupport.h"

#include "KRAArchivingConfiguration.h"
#include "KRACommon.h"
#include "KRArchivingUtils.h"

#include "TestSupport.h"

#include "Exception.h"
#include "MutableSet.h"

#include <gtest/gtest.h>

using namespace coffertest;

namespace {

class KRArchivingUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { ensureArchiving(); }
};

// Classes of these tests' own, so that their registrations touch nothing else.
Class& pairClass()
{
    static Class record("RegistryPairTestClass", &Object::staticClass());
    return record;
}
Class& subclassOfPair()
{
    static Class record("RegistryPairTestSubclass", &pairClass());
    return record;
}

TEST_F(KRArchivingUtilsTest, PairAnswersBothDirectionsAndTheReferenceName)
{
    static std::once_flag once;
    std::call_once(once, [] { kraxmlRegisterClassNamePair(pairClass(), "registry-pair"); });
    EXPECT_EQ(kraxmlClassForName("registry-pair"), &pairClass());
    EXPECT_EQ(kraxmlClassForName("registry-pair-ref"), &pairClass());
    EXPECT_STREQ(kraxmlNameForClass(pairClass()), "registry-pair");

    testsupport::CapturedLog log;
    try {
        kraxmlRegisterClassNamePair(pairClass(), "registry-pair");
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSGenericException"));
        EXPECT_EQ(exception.reason(), QStringLiteral("kraxmlRegisterClassNamePair tried to register a pair when either "
                                                     "the name or the class (or both) was already registered."));
    }
    ASSERT_GE(log.messages().size(), 2);
    EXPECT_TRUE(log.messages()[0].startsWith(QStringLiteral("kraxmlRegisterClassNamePair() tried to register the name "
                                                            "(\"registry-pair\")")));

    // A subclass without a registration of its own is written under its class name.
    testsupport::AssertionsAsInProgram inProgram;
    EXPECT_STREQ(kraxmlNameForClass(subclassOfPair()), "RegistryPairTestSubclass");
}

TEST_F(KRArchivingUtilsTest, ReferenceNamesAreRefused)
{
    static Class refClass("RegistryRefTestClass", &Object::staticClass());
    EXPECT_THROW(kraxmlRegisterClassToNameMapping(refClass, "thing-ref"), Exception);
}

TEST_F(KRArchivingUtilsTest, DowngradeNamesApplyBelowTheirVersionOnly)
{
    const Class& mutableSet = MutableSet::staticClass();
    EXPECT_STREQ(kraxmlNameForClassInVersion(mutableSet, 62005112100ULL), "NSMutableSet");
    EXPECT_STREQ(kraxmlNameForClassInVersion(mutableSet, 72007061400ULL), "mutable-set");
    EXPECT_STREQ(kraxmlNameForClassInVersion(mutableSet, KRACurrentArchivedVersions.documentVersion), "mutable-set");
    EXPECT_STREQ(kraxmlDowngradeNameForClass(mutableSet, 62005112100ULL), "NSMutableSet");
    EXPECT_EQ(kraxmlDowngradeNameForClass(mutableSet, 70000000000ULL), nullptr);
    EXPECT_THROW(kraxmlRegisterDowngradeClassToNameMapping(mutableSet, "Other", 1), Exception);
}

TEST_F(KRArchivingUtilsTest, UnregisteredNamesFallBackToClassNames)
{
    EXPECT_EQ(kraxmlClassForName("TestItem"), &TestItem::staticClass());
    EXPECT_EQ(kraxmlClassForName("TestItem-ref"), &TestItem::staticClass());
    EXPECT_EQ(kraxmlClassForName("nothing-of-that-name"), nullptr);
    EXPECT_EQ(kraxmlClassForName(nullptr), nullptr);
    // Four bytes or fewer are looked up whole.
    static Class shortClass("-ref", &Object::staticClass());
    EXPECT_EQ(kraxmlClassForName("-ref"), &shortClass);
}

TEST_F(KRArchivingUtilsTest, OverridesHandPairsOverAndRefuseMismatches)
{
    static Class oldClass("OverrideOldTestClass", &Object::staticClass());
    static Class newClass("OverrideNewTestClass", &Object::staticClass());
    static std::once_flag once;
    std::call_once(once, [] {
        kraxmlRegisterClassNamePair(oldClass, "override-test");
        kraxmlOverrideClassNamePair(newClass, "override-test", oldClass);
    });
    EXPECT_EQ(kraxmlClassForName("override-test"), &newClass);
    EXPECT_EQ(kraxmlClassForName("override-test-ref"), &newClass);
    EXPECT_STREQ(kraxmlNameForClass(newClass), "override-test");
    // The old class no longer writes that name, and overriding from it again is refused.
    EXPECT_THROW(kraxmlOverrideClassToNameMapping(oldClass, "override-test", oldClass), Exception);
    EXPECT_THROW(kraxmlOverrideNameToClassMapping(oldClass, "override-test", oldClass), Exception);
    EXPECT_EQ(kraxmlClassForName("override-test"), &newClass);
}

TEST_F(KRArchivingUtilsTest, HashOfNames)
{
    EXPECT_EQ(kraxmlHashString(""), 0u);
    const unsigned char b = 'a';
    EXPECT_EQ(kraxmlHashString("a"), (257u + b) * 3u);
    // Beyond 16 bytes only the length and the first and last 8 bytes count.
    EXPECT_EQ(kraxmlHashString("abcdefgh-middle-one-12345678"), kraxmlHashString("abcdefgh-MIDDLE-two-12345678"));
    EXPECT_NE(kraxmlHashString("abcdefgh-middle-one-12345678"), kraxmlHashString("abcdefgh-middle-one-12345679"));
    EXPECT_NE(kraxmlHashString("item"), kraxmlHashString("meti"));
}

TEST_F(KRArchivingUtilsTest, SecondInitLogsAndChangesNothing)
{
    testsupport::CapturedLog log;
    KRAInit();
    EXPECT_TRUE(log.messages().contains(QStringLiteral("Should only call KRAInit once.")));
    EXPECT_STREQ(kraxmlNameForClass(TestItem::staticClass()), "item");
}

TEST_F(KRArchivingUtilsTest, StreamedNamesNeedStreamingParse)
{
    KRAArchivingConfiguration& configuration = KRAArchivingConfiguration::sharedConfiguration();
    const std::size_t before = kraStreamedElementNames().size();
    kraAddStreamedElementName("streamed-while-off");
    EXPECT_EQ(kraStreamedElementNames().size(), before);
    configuration.setSupportsStreamingParse(true);
    kraAddStreamedElementName("streamed-while-on");
    configuration.setSupportsStreamingParse(false);
    ASSERT_EQ(kraStreamedElementNames().size(), before + 1);
    EXPECT_EQ(kraStreamedElementNames().back(), "streamed-while-on");
}

TEST_F(KRArchivingUtilsTest, DefaultPackageType)
{
    KRAArchivingConfiguration& configuration = KRAArchivingConfiguration::sharedConfiguration();
    EXPECT_EQ(configuration.defaultPackageType(), KRASingleFilePackageType);
    configuration.setSupportsSingleFileFormat(false);
    EXPECT_EQ(configuration.defaultPackageType(), KRADirectoryPackageType);
    configuration.setSupportsSingleFileFormat(true);
}

} // namespace
