#include "KRWPTextDrawing.h"

#include "KRRShadow.h"

#include "AffineTransform.h"
#include "BitmapContext.h"
#include "Color.h"
#include "GraphicsContext.h"
#include "Screen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// A 40 × 40 device-pixel bitmap whose user space grows downwards at the scale, or upwards.
class Bitmap {
public:
    explicit Bitmap(float scale, bool flipped = true) : m_pixels(40 * 40, 0u)
    {
        m_context = BitmapContext::make(m_pixels.data(), 40, 40, 40 * 4, BitmapContext::Format::PremultipliedARGB32);
        if (flipped) {
            m_context->translateCTM(0, 40);
            m_context->scaleCTM(scale, -scale);
        } else {
            m_context->scaleCTM(scale, scale);
        }
    }
    GraphicsContext* context() const { return m_context.get(); }

private:
    std::vector<std::uint32_t> m_pixels;
    Ref<BitmapContext> m_context;
};

TEST(KRWPTextDrawingTest, RectanglesRoundToPixelCentres)
{
    const struct {
        float scale;
        Rect in;
        Rect out;
    } rows[] = {
        // A one-pixel frame along the result covers exactly the pixels from 0 to 9 inclusive.
        {1, Rect::makeXYWH(0.3f, 0.3f, 10, 10), Rect::makeXYWH(0.5f, 0.5f, 9, 9)},
        {1, Rect::makeXYWH(2.6f, 4.4f, 3.1f, 2.2f), Rect::makeXYWH(3.5f, 4.5f, 2, 2)},
        // At scale 2 the corners go to device pixels 1 and 21, the centres half a pixel inside.
        {2, Rect::makeXYWH(0.3f, 0.3f, 10, 10), Rect::makeXYWH(0.75f, 0.75f, 9.5f, 9.5f)},
    };
    for (const auto& row : rows) {
        Bitmap bitmap(row.scale);
        const Rect rounded = KRWPRoundRectToDevicePixels(bitmap.context(), row.in);
        EXPECT_FLOAT_EQ(rounded.origin.x, row.out.origin.x) << row.scale;
        EXPECT_FLOAT_EQ(rounded.origin.y, row.out.origin.y) << row.scale;
        EXPECT_FLOAT_EQ(rounded.size.width, row.out.size.width) << row.scale;
        EXPECT_FLOAT_EQ(rounded.size.height, row.out.size.height) << row.scale;
    }
    EXPECT_EQ(KRWPRoundRectToDevicePixels(nullptr, Rect::makeXYWH(0.3f, 0.3f, 1, 1)),
              Rect::makeXYWH(0.3f, 0.3f, 1, 1));
}

TEST(KRWPTextDrawingTest, QuarterTurnsAndMirrorsAreAxisAligned)
{
    const struct {
        AffineTransform transform;
        bool aligned;
    } rows[] = {
        {AffineTransform::identity(), true},
        {AffineTransform::scale(2, 3), true},
        {AffineTransform::scale(1, -1), true},
        {AffineTransform::scale(-1, 1), true},
        {AffineTransform::rotationDegrees(90), true},
        {AffineTransform::rotationDegrees(180), true},
        {AffineTransform::rotationDegrees(270), true},
        {AffineTransform::rotationDegrees(90.5f), false},
        {AffineTransform::rotationDegrees(45), false},
        {AffineTransform::rotationDegrees(-90), true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsAxisAligned(row.transform), row.aligned)
            << row.transform.m11 << " " << row.transform.m12 << " " << row.transform.m21 << " " << row.transform.m22;
}

TEST(KRWPTextDrawingTest, ShadowsAreMirroredInContextsGrowingUpwards)
{
    const Ref<KRRShadow> shadow = KRRShadow::create(30, 4, 2, 0.5f, Color::calibratedRGB(1, 0, 0).get());
    EXPECT_FALSE(KRWPFixShadow(nullptr, false));
    {
        Bitmap downwards(1, true);
        CurrentGraphicsContextScope current(downwards.context(), true);
        EXPECT_EQ(KRWPFixShadow(shadow.get(), false).get(), shadow.get()) << "the shadow itself";
        const Ref<KRRShadow> grey = KRWPFixShadow(shadow.get(), true);
        ASSERT_TRUE(grey);
        EXPECT_NE(grey.get(), shadow.get());
        EXPECT_FLOAT_EQ(grey->angle(), 30);
    }
    {
        Bitmap upwards(1, false);
        CurrentGraphicsContextScope current(upwards.context(), false);
        const Ref<KRRShadow> mirrored = KRWPFixShadow(shadow.get(), false);
        ASSERT_TRUE(mirrored);
        EXPECT_NE(mirrored.get(), shadow.get());
        EXPECT_FLOAT_EQ(mirrored->angle(), 330);
        EXPECT_FLOAT_EQ(mirrored->offset(), 4);
        EXPECT_EQ(mirrored->radius(), 2);
        EXPECT_FLOAT_EQ(shadow->angle(), 30) << "the original is left alone";
    }
}

TEST(KRWPTextDrawingTest, ScreenPointsTurnOverTheFirstScreensHeight)
{
    Screen::setScreens({Screen::make(Rect::makeXYWH(0, 100, 1000, 700), Rect::makeXYWH(0, 100, 1000, 680)),
                        Screen::make(Rect::makeXYWH(1000, 0, 500, 400), Rect::makeXYWH(1000, 0, 500, 400))});
    EXPECT_EQ(coreGraphicsScreenPointForAmbrelScreenPoint(Point::make(10, 20)), Point::make(10, 780));
    EXPECT_EQ(coreGraphicsScreenPointForAmbrelScreenPoint(Point::make(1200, 790)), Point::make(1200, 10))
        << "points on other screens are measured from the first";
    Screen::setScreens({});
}

} // namespace
