#include "KRDAlignmentGuideRep.h"

#include "Exception.h"

#include <gtest/gtest.h>

TEST(KRDAlignmentGuideRepTest, AnEdgeOfARectangleGivesADynamicGuideAtItsRoundedPosition)
{
    const Rect rect = Rect::makeXYWH(10.4f, -20.5f, 30, 40.2f);
    const Ref<KRDAlignmentGuideRep> middle = KRDAlignmentGuideRep::dynamicGuideForRect(rect, 4);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->guideType(), KRDAlignmentGuideRep::kHorizontal);
    EXPECT_EQ(middle->offset(), 0) << "midway between the rounded edges -20 and 20";
    EXPECT_EQ(middle->start(), 10);
    EXPECT_EQ(middle->end(), 40);
    EXPECT_TRUE(middle->dynamic());
    EXPECT_FALSE(middle->infinite());

    const Ref<KRDAlignmentGuideRep> top = KRDAlignmentGuideRep::dynamicGuideForRect(rect, 3);
    EXPECT_EQ(top->offset(), -20) << "halves round up, also below 0";

    for (const int edge : {-1, 6}) {
        SCOPED_TRACE(edge);
        try {
            KRDAlignmentGuideRep::dynamicGuideForRect(rect, edge);
            ADD_FAILURE() << "an edge outside 0 to 5 is refused";
        } catch (const Exception& exception) {
            EXPECT_EQ(exception.name(), ExceptionName::InvalidArgument);
            EXPECT_EQ(exception.reason(),
                      QStringLiteral("+[KRDAlingmentGuideRep dynamicGuideForRect: edge:] given invalid edge argument."));
        }
    }

    middle->setDynamic(false);
    EXPECT_TRUE(middle->infinite()) << "a persistent guide spans the canvas";
}
