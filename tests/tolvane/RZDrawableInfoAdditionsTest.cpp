#include "RZDrawableInfoAdditions.h"

#include "RZGraphicStyleAdditions.h"

#include "KRWPExternalTextWrap.h"
#include "KRWPTextStyleProperties.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"
#include "KRDGraphicStyle.h"

#include "KRRSmartStroke.h"
#include "KRRStroke.h"

#include "Color.h"
#include "Set.h"

#include <gtest/gtest.h>

namespace {

/// A plain drawable of a graphic style.
class LayoutBoundsTestDrawable : public KRDDrawableInfo {
    TV_OBJECT(LayoutBoundsTestDrawable)
public:
    static Ref<LayoutBoundsTestDrawable> make(const KRDAffineGeometry* geometry, KRSStyle* style)
    {
        Ref<LayoutBoundsTestDrawable> drawable = Ref<LayoutBoundsTestDrawable>::adopt(new LayoutBoundsTestDrawable);
        drawable->initWithGeometry(geometry, style);
        return drawable;
    }
    const Class& preferredStyleClass() const override { return KRDGraphicStyle::staticClass(); }
    /// Its style's values, as shapes and pictures show theirs, so that its wrap outline has them.
    Ref<Set> inspectableProperties() const override { return style() ? style()->properties() : nullptr; }

protected:
    LayoutBoundsTestDrawable() = default;
    ~LayoutBoundsTestDrawable() override = default;
};

TV_DEFINE_CLASS(LayoutBoundsTestDrawable, KRDDrawableInfo)

Ref<LayoutBoundsTestDrawable> drawableWithStroke(Ref<Object> stroke, Ref<Object> wrap)
{
    const Ref<KRDGraphicStyle> style = KRDGraphicStyleDefaultGraphicStyle(0);
    style->p_setValue(std::move(stroke), KRDStrokeProperty);
    style->p_setValue(std::move(wrap), KRWPExternalTextWrapProperty());
    const Ref<KRDAffineGeometry> geometry =
        KRDAffineGeometry::create(Size{100, 50}, Size{100, 50}, true, false, Point{10.5f, 20.5f}, 0, false, false);
    return LayoutBoundsTestDrawable::make(geometry.get(), style.get());
}

} // namespace

TEST(RZDrawableInfoAdditionsTest, PageRegionLayoutBounds)
{
    const Rect exact = Rect::makeXYWH(10.5f, 20.5f, 100, 50);
    const Ref<Object> outlineWrap = KRWPExternalTextWrap::make(1, true, false, 1, 0, 0, 12.0f, 0.5f);

    // A plain stroke stays inside the bounds, which are answered as they are.
    const Ref<LayoutBoundsTestDrawable> plain =
        drawableWithStroke(KRRStroke::strokeWithColor(Color::black().get(), 8.0f), outlineWrap);
    EXPECT_EQ(quiverPageRegionLayoutBounds(*plain), exact);

    // A smart stroke is measured by its wrap outline, without the margin, and made whole.
    const Ref<KRRSmartStroke> smart = KRRSmartStroke::make();
    const Ref<LayoutBoundsTestDrawable> stroked = drawableWithStroke(smart, outlineWrap);
    const Rect measured = quiverPageRegionLayoutBounds(*stroked);
    EXPECT_EQ(measured, integralRect(measured));
    EXPECT_TRUE(containsRect(measured, exact)) << measured.minX() << "," << measured.minY() << " " << measured.size.width;
    EXPECT_LE(measured.size.width, 102.0f);
    EXPECT_LE(measured.size.height, 52.0f);

    // Without a wrap the smart stroke's drawable is made whole from its bounds.
    const Ref<LayoutBoundsTestDrawable> unwrapped =
        drawableWithStroke(smart, Ref<Object>::retain(KRSStyle::nullValue()));
    EXPECT_EQ(quiverPageRegionLayoutBounds(*unwrapped), Rect::makeXYWH(10, 20, 101, 51));
}
