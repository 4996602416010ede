#include "KRXFPSCounter.h"

#include "KRXTDUtils.h"
#include "KRXTexturedRectangle.h"

#include "GLTestSupport.h"

#include <QOpenGLFunctions_2_1>

#include <gtest/gtest.h>

namespace {

using KRXFPSCounterTest = GLSessionTest;

TEST_F(KRXFPSCounterTest, RateColourRunsFromRedThroughYellowToWhite)
{
    Ref<KRXFPSCounter> counter = KRXFPSCounter::createWithSession(m_session.get());
    struct Case {
        float fps;
        KRXColor4f colour;
    };
    const Case cases[] = {
        {50, {1, 1, 0, 1}}, {40, {1, 0, 0, 1}}, {10, {1, 0, 0, 1}}, {45, {1, 0.5f, 0, 1}},
        {55, {1, 1, 0.5f, 1}}, {60, {1, 1, 1, 1}}, {90, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        const KRXColor4f colour = counter->colorForFPS(c.fps);
        EXPECT_FLOAT_EQ(colour.red, c.colour.red);
        EXPECT_FLOAT_EQ(colour.green, c.colour.green);
        EXPECT_FLOAT_EQ(colour.blue, c.colour.blue);
        EXPECT_FLOAT_EQ(colour.alpha, c.colour.alpha);
    }
}

TEST(KRXFPSCounterDigitsTest, DigitsWithoutLeadingZeros)
{
    EXPECT_EQ(KRXFPSCounter::digitsForFPS(7), (std::vector<int>{7}));
    EXPECT_EQ(KRXFPSCounter::digitsForFPS(105), (std::vector<int>{1, 0, 5}));
    EXPECT_EQ(KRXFPSCounter::digitsForFPS(60.9f), (std::vector<int>{6, 0}));
    EXPECT_EQ(KRXFPSCounter::digitsForFPS(0), (std::vector<int>{0}));
    EXPECT_EQ(KRXFPSCounter::glyphBoundsForDigit(1), Rect::makeXYWH(46, 0, 11, 20));
    EXPECT_EQ(KRXFPSCounter::slashGlyphBounds(), Rect::makeXYWH(51, 20, 12, 20));
}

TEST_F(KRXFPSCounterTest, HistoryAndStatistics)
{
    Ref<KRXFPSCounter> counter = KRXFPSCounter::createWithSession(m_session.get());
    EXPECT_EQ(counter->fpsHistoryString(), QStringLiteral("(No data)"));
    EXPECT_EQ(counter->offset(), Point::make(16, kHeight - 32));
    EXPECT_TRUE(counter->shouldDrawGraph());
    counter->setCurrentFPS(30, 0.5);
    counter->setCurrentFPS(59.6f, 1.0);
    counter->setCurrentFPS(20, -1); // not kept in the history
    EXPECT_FLOAT_EQ(counter->currentFPS(), 20);
    EXPECT_FLOAT_EQ(counter->minFPS(), 20);
    EXPECT_FLOAT_EQ(counter->maxFPS(), 60);
    EXPECT_EQ(counter->fpsHistoryString(),
              QStringLiteral("min=20.00, max=60.00, avg=0.00, history=[30.0@0.500s, 59.6@1.000s]"));
    counter->setAverageFPS(45);
    EXPECT_TRUE(counter->drawsMinMax());
    counter->setCurrentFPS(50, 2); // leaves the min / average / max display and starts afresh
    EXPECT_FALSE(counter->drawsMinMax());
    EXPECT_FLOAT_EQ(counter->minFPS(), 50);
    EXPECT_EQ(counter->fpsHistoryString(), QStringLiteral("min=50.00, max=50.00, avg=45.00, history=[50.0@2.000s]"));
}

TEST_F(KRXFPSCounterTest, DrawsTintedGlyphsFromTheAtlas)
{
    Ref<KRXFPSCounter> counter = KRXFPSCounter::createWithSession(m_session.get());
    ASSERT_TRUE(counter->atlas());
    EXPECT_GE(counter->atlas()->rectSize().width, 63);
    EXPECT_GE(counter->atlas()->rectSize().height, 60);
    EXPECT_EQ(counter->atlas()->alphaType(), 36);
    counter->setOffset(Point::make(100, 100));
    counter->setCurrentFPS(50, -1);
    counter->draw();
    EXPECT_EQ(gl()->glGetError(), GLenum(GL_NO_ERROR));
    // The digits of 50 lie right of the 33-texel label; their pixels are yellow, never blue.
    const QImage image = pixels();
    int yellow = 0;
    for (int y = 100; y < 120; ++y) {
        for (int x = 133; x < 133 + 22; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 0)
                continue;
            EXPECT_EQ(qBlue(pixel), 0) << x << ", " << y;
            yellow += qRed(pixel) > 200 && qGreen(pixel) > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 10);
}

TEST_F(KRXFPSCounterTest, FadingDrawsNothingAtZeroAndEverythingAtOne)
{
    Ref<KRXTexturedRectangle> white = KRXTexturedRectangle::createWithBuffer(
        Data::make(QByteArray(64 * 16, char(0xFF))), Size::make(16, 16), 0, 64, 32, 0x84F5, GL_RGBA8, GL_BGRA,
        GL_UNSIGNED_INT_8_8_8_8_REV, false, false, KRXAlphaTypePremultiplied, m_session.get());
    KRXTDUtils::drawFadingTD(white.get(), m_session.get(), 0.5, 0, KRXTDUtils::kFadeRevealsFromMinX);
    EXPECT_EQ(pixels().pixel(8, 8), 0u);

    KRXTDUtils::drawFadingTD(white.get(), m_session.get(), 0.5, 1, KRXTDUtils::kFadeRevealsFromMinX);
    const QImage whole = pixels();
    for (int x : {0, 8, 15})
        EXPECT_TRUE(pixelsClose(whole.pixel(x, 8), 0xFFFFFFFFu)) << x;

    // Half way with a blur of half the rect: revealed to 0.25, then fading out by 0.75.
    clear();
    KRXTDUtils::drawFadingTD(white.get(), m_session.get(), 0.5, 0.5, KRXTDUtils::kFadeRevealsFromMinX);
    const QImage half = pixels();
    EXPECT_TRUE(pixelsClose(half.pixel(1, 8), 0xFFFFFFFFu));
    EXPECT_GT(qAlpha(half.pixel(6, 8)), qAlpha(half.pixel(10, 8)));
    EXPECT_EQ(qAlpha(half.pixel(13, 8)), 0);
    EXPECT_FLOAT_EQ(KRXTDUtils::reverseSquareOfFloat(0.5f), 0.75f);
}

} // namespace
