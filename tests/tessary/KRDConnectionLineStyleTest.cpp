#include "KRDConnectionLineStyle.h"

#include "KRDDrawableInfo.h"

#include "KRRStroke.h"

#include "Number.h"
#include "String.h"

#include <gtest/gtest.h>

TEST(KRDConnectionLineStyleTest, OffsetsJoinTheGraphicStyleProperties)
{
    KRDConnectionLineStyle::registerClass();
    Ref<KRDConnectionLineStyle> style = objectCast<KRDConnectionLineStyle>(
        KRSStyle::makeOfClass(KRDConnectionLineStyle::staticClass()));
    ASSERT_TRUE(style);
    for (const QString& key : {KRDHeadOffsetProperty, KRDTailOffsetProperty, KRDStrokeProperty, KRDOpacityProperty})
        EXPECT_TRUE(style->isValidProperty(key)) << key.toStdString();

    const struct {
        const char* what;
        QString key;
        Ref<Object> value;
        bool valid;
    } cases[] = {
        {"a float offset", KRDHeadOffsetProperty, Number::fromFloat(12), true},
        {"an integer offset", KRDTailOffsetProperty, Number::fromInt(3), true},
        {"text as an offset", KRDHeadOffsetProperty, String::make(QStringLiteral("12")), false},
        {"no offset", KRDTailOffsetProperty, nullptr, false},
        {"a stroke, as graphic styles take it", KRDStrokeProperty, KRRStroke::make(), true},
        {"a number as a stroke", KRDStrokeProperty, Number::fromInt(1), false},
    };
    for (const auto& row : cases)
        EXPECT_EQ(style->validateValue(row.value.get(), row.key), row.valid) << row.what;

    for (const QString& key : {KRDHeadOffsetProperty, KRDTailOffsetProperty}) {
        Ref<Number> offset = objectCast<Number>(style->defaultValueForProp(key));
        ASSERT_TRUE(offset) << key.toStdString();
        EXPECT_EQ(offset->floatValue(), 0.0f);
    }
}
