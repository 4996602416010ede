#include "RZPageModelLayoutEngine.h"

#include "Image.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Pixel {
    const char* name;
    int x;
    int y;
    QColor colour;
};

void expectPixels(const QImage& image, std::initializer_list<Pixel> pixels)
{
    for (const Pixel& pixel : pixels) {
        SCOPED_TRACE(pixel.name);
        const QColor found = image.pixelColor(pixel.x, pixel.y);
        EXPECT_LE(std::abs(found.red() - pixel.colour.red()), 3) << found.name().toStdString();
        EXPECT_LE(std::abs(found.green() - pixel.colour.green()), 3) << found.name().toStdString();
        EXPECT_LE(std::abs(found.blue() - pixel.colour.blue()), 3) << found.name().toStdString();
        EXPECT_EQ(found.alpha(), 255);
    }
}

const QColor kBody(78, 164, 50);
const QColor kBar(59, 92, 213);
const QColor kHeader(230, 66, 74);
const QColor kFooter(216, 211, 71);

} // namespace

TEST(RZPageLayoutIconTest, ShowsEachRegionOfTheStyleInItsColour)
{
    const QImage nine = RZPageModelLayoutEngine::imageForLayoutStyle(9)->bitmap();
    ASSERT_EQ(nine.size(), QSize(16, 16));
    expectPixels(nine, {{"bar down the left", 2, 8, kBar}, {"header", 10, 2, kHeader}, {"body", 10, 8, kBody},
                        {"footer", 10, 14, kFooter}});
    // The outer frame, half a point wide, covers half of the edge pixels in black.
    const QColor edge = nine.pixelColor(0, 8);
    EXPECT_LT(edge.blue(), kBar.blue() * 6 / 10);
    EXPECT_GT(edge.blue(), kBar.blue() * 3 / 10);
    const QImage one = RZPageModelLayoutEngine::imageForLayoutStyle(1)->bitmap();
    expectPixels(one, {{"header row", 8, 2, kHeader}, {"bar row", 2, 6, kBar}, {"body row", 2, 10, kBody}});
}

TEST(RZPageLayoutIconTest, StacksTheZOrderSquaresBottomFirst)
{
    const QImage stack = RZPageModelLayoutEngine::imageForLayoutZOrder(0x01040208)->bitmap();
    ASSERT_EQ(stack.size(), QSize(23, 23));
    expectPixels(stack, {{"bottom: bar", 2, 2, kBar}, {"then body", 5, 5, kBody}, {"then header over the body", 8, 8, kHeader},
                         {"top: footer", 21, 21, kFooter}, {"footer over the header", 12, 12, kFooter}});
    const QImage unknown = RZPageModelLayoutEngine::imageForLayoutZOrder(0x01040200)->bitmap();
    expectPixels(unknown, {{"a byte that names no region", 21, 21, QColor(255, 0, 0)}});
}
