#include "KRWPController.h"

#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "ScrivelTestSupport.h"

#include "KRSStylesheet.h"

#include <gtest/gtest.h>

TEST(KRWPControllerTest, TheCaretMayNotPassAFootnotesLastCharacter)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    const struct {
        int kind;
        const char* text;
        std::uint32_t last;
    } cases[] = {
        {KRWPStorageKindTextBox, "abc", 3},
        {KRWPStorageKindFootnote, "abc", 2},
        {KRWPStorageKindFootnote, "", 0},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.kind << " " << test.text);
        Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), test.kind, QString::fromUtf8(test.text));
        Ref<KRWPController> controller = KRWPController::create(storage.get());
        EXPECT_EQ(controller->lastValidInsertionCharIndex(), test.last);
        storage->setController(nullptr);
    }
}

TEST(KRWPControllerTest, ExtendingMovesTheEndpointAndKeepsTheOtherEnd)
{
    Ref<KRSStylesheet> sheet = scriveltest::makeStylesheet();
    Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox, QStringLiteral("0123456789"));
    Ref<KRWPController> controller = KRWPController::create(storage.get());

    controller->moveInsertionCharIndex(4, 0);
    EXPECT_TRUE(controller->isCaretAtEndOfLine());
    controller->extendSelectionTo(7, true);
    ASSERT_TRUE(controller->selection());
    EXPECT_EQ(controller->selection()->superRange(), (Range{4, 3}));
    EXPECT_EQ(controller->selection()->endPoint(), 7u);

    // Back past the anchor: the selection turns round it.
    controller->extendSelectionTo(2, false);
    EXPECT_EQ(controller->selection()->superRange(), (Range{2, 2}));
    EXPECT_EQ(controller->selection()->endPoint(), 2u);

    // Without the endpoint, extending forward keeps the left end.
    controller->extendSelectionTo(9, true, false);
    EXPECT_EQ(controller->selection()->superRange(), (Range{2, 7}));

    // Back onto the anchor: only the insertion point is left.
    controller->extendSelectionTo(2, true);
    EXPECT_FALSE(controller->selection());
    EXPECT_EQ(controller->insertionCharIndex(), 2u);
    EXPECT_FALSE(controller->isCaretAtEndOfLine());
    storage->setController(nullptr);
}
