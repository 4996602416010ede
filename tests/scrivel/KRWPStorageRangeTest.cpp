#include "KRWPStorageRange.h"

#include "KRWPAttributeTableTypes.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRAUIDNamespace.h"
#include "KRSStylesheet.h"

#include <gtest/gtest.h>

namespace {

class KRWPStorageRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sheet = scriveltest::makeStylesheet();
        storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("abc\ndef\nghi"));
        bold = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("bold"),
                                         QStringLiteral("bold"), QString(), nullptr, false);
        quote = sheet->createStyleOfClass(KRWPParagraphStyle::staticClass(), QStringLiteral("quote"),
                                          QStringLiteral("quote"), QString(), nullptr, false);
        storage->addObject(bold.get(), kCharacterTable, {5, 2});
        storage->setVisibleParagraphStyle(quote.get(), {8, 1});
        controller = scriveltest::TestController::make();
        storage->setController(controller.get());
        controller->pSetInsertionCharIndex(0);
    }

    void TearDown() override { storage->setController(nullptr); }

    Ref<KRSStylesheet> sheet;
    Ref<KRWPStorage> storage;
    Ref<KRSStyle> bold;
    Ref<KRSStyle> quote;
    Ref<scriveltest::TestController> controller;
};

} // namespace

TEST_F(KRWPStorageRangeTest, SelectingSelectsTheFirstRunOfTheStyle)
{
    const struct {
        const char* what;
        KRSStyle* style;
        Range expected;
    } rows[] = {
        {"a character style", bold.get(), {5, 2}},
        {"a paragraph style", quote.get(), {8, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        controller->pSetInsertionCharIndex(0);
        KRWPStorageRange::create(storage.get(), row.style)->select();
        ASSERT_TRUE(controller->selection());
        EXPECT_EQ(controller->selection()->rangeAtIndex(0).location, row.expected.location);
        EXPECT_GE(controller->selection()->rangeAtIndex(0).length, row.expected.length - 1);
    }
}

TEST_F(KRWPStorageRangeTest, AStyleThatNoLongerOccursOrOfAnotherKindSelectsNothing)
{
    Ref<KRSStyle> unused = sheet->createStyleOfClass(KRWPCharacterStyle::staticClass(), QStringLiteral("unused"),
                                                     QStringLiteral("unused"), QString(), nullptr, false);
    KRWPLayoutStyle::ensureStylesInStylesheet(sheet.get(), true, true);
    KRSStyle* layout = sheet->styleWithIdentifier(KRWPLayoutStyle::defaultStyleIdentifier());
    ASSERT_TRUE(layout);
    for (KRSStyle* style : {unused.get(), layout}) {
        KRWPStorageRange::create(storage.get(), style)->select();
        EXPECT_FALSE(controller->selection());
        EXPECT_EQ(controller->insertionCharIndex(), 0u);
    }
}

TEST_F(KRWPStorageRangeTest, AnInnerAddressOfAStyleBecomesAStorageRange)
{
    Ref<KRAUIDNamespace> ns = KRAUIDNamespace::make();
    ns->registerName("bold-1", bold.get(), false);
    ns->registerName("text-1", storage.get(), false);
    Ref<Object> found = storage->fullAddressWithInnerAddressString(QStringLiteral("bold-1"), *ns);
    auto* address = dynamic_cast<KRWPStorageRange*>(found.get());
    ASSERT_TRUE(address);
    EXPECT_EQ(address->storage(), storage.get());
    EXPECT_EQ(address->style(), bold.get());
    EXPECT_FALSE(storage->fullAddressWithInnerAddressString(QStringLiteral("text-1"), *ns));
    EXPECT_FALSE(storage->fullAddressWithInnerAddressString(QStringLiteral("missing"), *ns));
}
