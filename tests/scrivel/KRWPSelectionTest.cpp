#include "KRWPSelection.h"

#include <gtest/gtest.h>

TEST(KRWPSelectionTest, TheEndpointSnapsToTheNearestRangeAndIsHintedOnlyWhileAmbiguous)
{
    Ref<KRWPSelection> selection = KRWPSelection::create(Range{10, 5}, nullptr);
    selection->addRange({30, 5});
    EXPECT_TRUE(selection->isEndpointAmbiguous());

    const struct {
        std::uint32_t value;
        std::uint32_t stored;
    } cases[] = {
        {10, 10}, {15, 15}, {12, 10}, {20, 15}, {27, 30}, {22, 15}, {40, 35}, {5, 10}, {32, 30},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.value);
        selection->setEndPoint(test.value);
        EXPECT_EQ(selection->endPoint(), test.stored);
    }

    selection->assignEndPoint(Range::NotFound);
    EXPECT_TRUE(selection->hintEndPointAtLeft(true));
    EXPECT_EQ(selection->endPoint(), 10u);
    EXPECT_FALSE(selection->hintEndPointAtLeft(false)) << "a settled endpoint stays";
    EXPECT_EQ(selection->endPoint(), 10u);

    selection->assignEndPoint(Range::NotFound);
    EXPECT_EQ(selection->endPoint(), 35u) << "an ambiguous endpoint resolves to the right end";
    EXPECT_FALSE(selection->isEndpointAmbiguous());
}
