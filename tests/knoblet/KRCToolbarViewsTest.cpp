#include "KRCToolbarBackgroundView.h"
#include "KRCToolbarHilightView.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// The pixel of the view drawn alone, at a point counted from the top left of the bitmap.
QRgb toolbarViewsPixel(View& view, int x, int y)
{
    QImage bitmap;
    view.cacheDisplayInRect(view.bounds(), bitmap);
    return bitmap.pixel(x, y);
}

} // namespace

TEST(KRCToolbarViewsTest, BackgroundIsWhiteAtSixtyPercent)
{
    Ref<KRCToolbarBackgroundView> view = KRCToolbarBackgroundView::create(Rect::makeXYWH(0, 0, 20, 10));
    const QRgb middle = toolbarViewsPixel(*view, 10, 5);
    EXPECT_NEAR(qAlpha(middle), 153, 1);
    EXPECT_EQ(qRed(qUnpremultiply(middle)), 255);
}

TEST(KRCToolbarViewsTest, HilightIsAFaintWashBetweenTwoDarkerEdges)
{
    Ref<KRCToolbarHilightView> view = KRCToolbarHilightView::create(Rect::makeXYWH(0, 0, 20, 10));
    const QRgb middle = toolbarViewsPixel(*view, 10, 5);
    const QRgb edge = toolbarViewsPixel(*view, 0, 5);
    EXPECT_NEAR(qAlpha(middle), 26, 1);
    // The edge line, half a point wide inside the bounds, adds its black over the wash.
    EXPECT_GT(qAlpha(edge), qAlpha(middle));
}
