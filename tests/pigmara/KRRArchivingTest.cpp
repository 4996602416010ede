#include "KRRArchiving.h"

#include "KRRAngleGradient.h"
#include "KRRBezierPath.h"
#include "KRRFilteredImage.h"
#include "KRRFrame.h"
#include "KRRGradient.h"
#include "KRRGradientStop.h"
#include "KRRIXFilterDescriptor.h"
#include "KRRIXFilterInfo.h"
#include "KRRLineEnd.h"
#include "KRRReflection.h"
#include "KRRShadow.h"
#include "KRRStroke.h"
#include "KRRStrokePattern.h"
#include "KRRTransformGradient.h"

#include "PigmaraArchiveTestSupport.h"

#include "KRArchivingUtils.h"

#include "Exception.h"

#include <gtest/gtest.h>

TEST(KRRArchivingTest, RegistersEveryStyleValueWithItsElementName)
{
    pigmaratest::ensurePigmaraArchiving();
    const struct {
        const Class& cls;
        const char* name;
    } rows[] = {
        {KRRLineEnd::staticClass(), "line-end"},
        {KRRGradientStop::staticClass(), "gradient-stop"},
        {KRRGradient::staticClass(), "gradient"},
        {KRRAngleGradient::staticClass(), "angle-gradient"},
        {KRRTransformGradient::staticClass(), "transform-gradient"},
        {KRRStrokePattern::staticClass(), "stroke-pattern"},
        {KRRFrame::staticClass(), "frame"},
        {KRRStroke::staticClass(), "stroke"},
        {KRRShadow::staticClass(), "shadow"},
        {KRRFilteredImage::staticClass(), "filtered-image"},
        {KRRReflection::staticClass(), "reflect"},
        {KRRIXFilterDescriptor::staticClass(), "ixlume-filter-descriptor"},
        {KRRIXFilterInfo::staticClass(), "ixlume-filter-info"},
        {KRRBezierPath::staticClass(), "krrbezier"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(kraxmlNameForClassInVersion(row.cls, 92008102400ULL), row.name);
        EXPECT_EQ(kraxmlClassForName(row.name), &row.cls);
        Ref<Object> made = row.cls.createInstance();
        ASSERT_TRUE(made) << "the unarchiver can make it";
        EXPECT_TRUE(made->isKindOfClass(row.cls));
    }
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRBezierPath::staticClass(), 80000000000ULL), "bezier");
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRBezierPath::staticClass(), 90000000000ULL), "krrbezier");
    EXPECT_STREQ(kraxmlNameForClassInVersion(KRRReflection::staticClass(), 69999999999ULL), "KRRReflection");
}

TEST(KRRArchivingTest, ASecondRegistrationRaises)
{
    pigmaratest::ensurePigmaraArchiving();
    EXPECT_THROW(KRRInitArchivingClassToElementNameMappings(true), Exception);
    EXPECT_EQ(kraxmlClassForName("line-end"), &KRRLineEnd::staticClass()) << "the first registration stands";
}
