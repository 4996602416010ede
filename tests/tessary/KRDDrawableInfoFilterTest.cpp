#include "KRDDrawableInfo.h"

#include "KRDGraphicStyle.h"

#include "KRRFilterInfo.h"
#include "KRRIXFilterDescriptor.h"
#include "KRSAggregateStyle.h"

#include "TestSupport.h"

#include "Array.h"
#include "MutableArray.h"
#include "Number.h"

#include <gtest/gtest.h>

namespace {

/// A drawable styled by whatever style it is given.
class DrawableFilterTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(DrawableFilterTestDrawable)
public:
    static Ref<DrawableFilterTestDrawable> make(KRSStyle* style)
    {
        Ref<DrawableFilterTestDrawable> drawable = Ref<DrawableFilterTestDrawable>::adopt(new DrawableFilterTestDrawable);
        drawable->initWithGeometry(nullptr, style);
        return drawable;
    }
    const Class& preferredStyleClass() const override { return KRSAggregateStyle::staticClass(); }

protected:
    DrawableFilterTestDrawable() = default;
    ~DrawableFilterTestDrawable() override = default;
};

} // namespace

TV_DEFINE_CLASS(DrawableFilterTestDrawable, KRDDrawableInfo)

TEST(KRDDrawableInfoTest, FilterEditsReplaceTheFilterWithAChangedCopy)
{
    Ref<KRRFilterInfo> shadow = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::dropShadowDescriptor());
    Ref<KRRFilterInfo> reflection = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::reflectionDescriptor());
    Ref<KRDGraphicStyle> style = KRSStyle::createAs<KRDGraphicStyle>(
        QString(), QString(), QString(),
        Dictionary::make({{KRDFiltersProperty, Ref<Object>(MutableArray::make({shadow, reflection}))}}).get());
    Ref<DrawableFilterTestDrawable> drawable = DrawableFilterTestDrawable::make(style.get());

    KRRFilterInfo* changed = drawable->setValueOnFilter(Number::fromFloat(12), QStringLiteral("inputDistance"), shadow.get());
    ASSERT_TRUE(changed);
    EXPECT_NE(changed, shadow.get()) << "shared filters are not changed in place";
    EXPECT_FALSE(shadow->overriddenValues());
    Ref<Array> filters = objectCast<Array>(style->valueForProperty(KRDFiltersProperty));
    ASSERT_EQ(filters->count(), 2u);
    EXPECT_EQ(filters->objectAtIndex(0).get(), changed);
    EXPECT_EQ(filters->objectAtIndex(1).get(), reflection.get());
    EXPECT_FLOAT_EQ(objectCast<Number>(changed->valueForKey(QStringLiteral("inputDistance")))->floatValue(), 12);

    KRRFilterInfo* hidden = drawable->setIsVisibleOnFilter(false, reflection.get());
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_TRUE(reflection->isVisible());
    EXPECT_FALSE(style->valueForProperty(KRDReflectionProperty));

    // Without a filter, a key or a graphic style nothing changes, with a report.
    testsupport::AssertionsAsInProgram inProgram;
    testsupport::CapturedLog log;
    EXPECT_FALSE(drawable->setValueOnFilter(Number::fromFloat(1), QString(), changed));
    EXPECT_FALSE(drawable->setIsVisibleOnFilter(true, nullptr));
    Ref<DrawableFilterTestDrawable> plain = DrawableFilterTestDrawable::make(
        KRSStyle::createOfClass(KRSAggregateStyle::staticClass(), QString(), QString(), QString(), nullptr, false).get());
    EXPECT_FALSE(plain->setIsVisibleOnFilter(true, changed));
    const QString messages = log.messages().join('\n');
    for (const char* name : {"key", "filterInfo", "style"})
        EXPECT_TRUE(messages.contains(QStringLiteral("invalid nil value for variable/parameter ") + QLatin1String(name))) << name;
    EXPECT_EQ(objectCast<Array>(style->valueForProperty(KRDFiltersProperty))->objectAtIndex(0).get(), changed);
}
