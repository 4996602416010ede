#include "KRDGuideController.h"

#include "Class.h"
#include "Number.h"

#include <gtest/gtest.h>

TEST(KRDGuideControllerTest, TheProgramSetsTheGuideSwitchesByName)
{
    const Class* cls = Class::named(QStringLiteral("KRDGuideController"));
    ASSERT_TRUE(cls);
    const Class::Implementation setCenters = cls->implementation(Selector("+setShouldAlignCenters:"));
    const Class::Implementation setEdges = cls->implementation(Selector("+setShouldAlignEdges:"));
    const Class::Implementation centers = cls->implementation(Selector("+shouldAlignCenters"));
    ASSERT_TRUE(setCenters && setEdges && centers);
    Ref<Object> receiver = Number::fromBool(false);
    EXPECT_FALSE(KRDGuideController::shouldAlignCenters()) << "the switches start off";
    setCenters(*receiver, {Number::fromBool(true)});
    EXPECT_TRUE(KRDGuideController::shouldAlignCenters());
    EXPECT_FALSE(KRDGuideController::shouldAlignEdges()) << "each switch on its own";
    const Ref<Number> answer = objectCast<Number>(centers(*receiver, {}));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->boolValue());
    setEdges(*receiver, {Number::fromBool(true)});
    EXPECT_TRUE(KRDGuideController::shouldAlignEdges());
    setCenters(*receiver, {Number::fromBool(false)});
    setEdges(*receiver, {Number::fromBool(false)});
    EXPECT_FALSE(KRDGuideController::shouldAlignCenters());
    EXPECT_FALSE(KRDGuideController::shouldAlignEdges());
}
