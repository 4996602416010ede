#include "KRRFilterImageAdditions.h"

#include "KRRFilterInfo.h"
#include "KRRIXFilterDescriptor.h"
#include "PigmaraTestSupport.h"

#include "TestSupport.h"

#include "Array.h"
#include "Exception.h"
#include "FilterImage.h"
#include "String.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

/// A filter with the chain's rules set by the test: it moves its input and remembers it.
class RuleFilterRep : public KRRFilterRep {
public:
    static Ref<RuleFilterRep> make(Point offset, bool crops, bool accumulates)
    {
        Ref<KRRFilterInfo> info = KRRFilterInfo::filterInfoWithDescriptor(KRRIXFilterDescriptor::reflectionDescriptor());
        Ref<RuleFilterRep> rep = Ref<RuleFilterRep>::adopt(new RuleFilterRep(info.get()));
        rep->offset = offset;
        rep->crops = crops;
        rep->accumulates = accumulates;
        return rep;
    }
    bool shouldCropToEffectedBounds() const override { return crops; }
    bool accumulatesBehindSource() const override { return accumulates; }
    Ref<FilterImage> applyToImage(const FilterImage& image, const KRRFilterTransforms&, float, const Rect&) override
    {
        lastInputExtent = image.extent();
        return image.imageByApplyingTransform(AffineTransform::translation(offset.x, offset.y));
    }

    Point offset;
    bool crops = false;
    bool accumulates = false;
    Rect lastInputExtent;

protected:
    explicit RuleFilterRep(KRRFilterInfo* info) : KRRFilterRep(info) {}
    ~RuleFilterRep() override = default;
};

Ref<FilterImage> filterTestSquare(QRgb color, const Rect& place)
{
    QImage pixels(int(place.width()), int(place.height()), QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    return FilterImage::imageWithBitmap(pixels)->imageByApplyingTransform(
        AffineTransform::translation(place.minX(), place.minY()));
}

QRgb filterTestPixel(const FilterImage& image, float x, float y)
{
    return image.render(Rect::makeXYWH(x, y, 1, 1)).pixel(0, 0);
}

Ref<FilterImage> runChain(const FilterImage& image, std::initializer_list<Ref<Object>> reps, bool includingSource,
                          const Rect& effected = Rect::makeXYWH(0, 0, 100, 100))
{
    Ref<Array> list = Array::make(reps);
    return imageByApplyingFilterReps(image, list.get(), KRRFilterTransforms{}, effected, 1.0f, includingSource);
}

} // namespace

TEST(KRRFilterImageAdditionsTest, AccumulatedOutputLiesBehindThePicture)
{
    const QRgb red = qRgba(255, 0, 0, 255);
    Ref<FilterImage> source = filterTestSquare(red, Rect::makeXYWH(0, 0, 10, 10));
    Ref<RuleFilterRep> behind = RuleFilterRep::make(Point::make(5, 0), false, true);

    Ref<FilterImage> with = runChain(*source, {behind}, true);
    EXPECT_EQ(with->extent(), Rect::makeXYWH(0, 0, 15, 10));
    EXPECT_EQ(filterTestPixel(*with, 2, 2), red);
    EXPECT_EQ(filterTestPixel(*with, 12, 2), red) << "the copy shows beside the picture";

    // Without the source only the copy remains.
    Ref<FilterImage> without = runChain(*source, {behind}, false);
    EXPECT_EQ(without->extent(), Rect::makeXYWH(5, 0, 10, 10));
    EXPECT_EQ(qAlpha(filterTestPixel(*without, 2, 2)), 0);

    // A chain of filters that only replace the picture: with NO their result is what they made.
    Ref<RuleFilterRep> move = RuleFilterRep::make(Point::make(20, 0), false, false);
    EXPECT_EQ(runChain(*source, {move}, false)->extent(), Rect::makeXYWH(20, 0, 10, 10));
    EXPECT_TRUE(runChain(*source, {}, false)->isEmpty()) << "no filter adds nothing";
    EXPECT_EQ(runChain(*source, {}, true).get(), source.get());
}

TEST(KRRFilterImageAdditionsTest, CroppingRepsSeeTheEffectedBoundsAndHiddenRepsDoNotRun)
{
    Ref<FilterImage> source = filterTestSquare(qRgba(0, 0, 255, 255), Rect::makeXYWH(0, 0, 20, 20));
    Ref<RuleFilterRep> cropping = RuleFilterRep::make(Point::zero(), true, false);
    runChain(*source, {cropping}, true, Rect::makeXYWH(5, 5, 30, 30));
    EXPECT_EQ(cropping->lastInputExtent, Rect::makeXYWH(5, 5, 15, 15));

    Ref<RuleFilterRep> hidden = RuleFilterRep::make(Point::make(50, 0), false, false);
    hidden->filterInfo()->setIsVisible(false);
    EXPECT_EQ(runChain(*source, {hidden}, true)->extent(), source->extent());
    EXPECT_EQ(hidden->lastInputExtent, Rect::zero()) << "not run";
}

TEST(KRRFilterImageAdditionsTest, ARepThatYieldsNothingIsReportedAndPassedOver)
{
    Ref<FilterImage> source = filterTestSquare(qRgba(0, 0, 255, 255), Rect::makeXYWH(0, 0, 4, 4));
    try {
        runChain(*source, {pigmaratest::NothingFilterRep::make()}, true);
        FAIL() << "a filter that yields nothing must be reported";
    } catch (const Exception& exception) {
        EXPECT_TRUE(exception.reason().contains("invalid nil value for variable/parameter result"));
    }
    testsupport::AssertionsAsInProgram asInProgram;
    Ref<RuleFilterRep> after = RuleFilterRep::make(Point::make(1, 0), false, false);
    Ref<FilterImage> result = runChain(*source, {pigmaratest::NothingFilterRep::make(), after}, true);
    EXPECT_EQ(result->extent(), Rect::makeXYWH(1, 0, 4, 4)) << "the chain goes on";
}

TEST(KRRFilterImageAdditionsTest, CompositingPutsLaterImagesOverEarlierOnes)
{
    const QRgb red = qRgba(255, 0, 0, 255);
    const QRgb blue = qRgba(0, 0, 255, 255);
    Ref<Array> images = Array::make({filterTestSquare(red, Rect::makeXYWH(0, 0, 4, 4)),
                                      filterTestSquare(blue, Rect::makeXYWH(2, 0, 4, 4))});
    Ref<FilterImage> composite = imageByCompositingImages(images.get());
    EXPECT_EQ(composite->extent(), Rect::makeXYWH(0, 0, 6, 4));
    EXPECT_EQ(filterTestPixel(*composite, 1, 1), red);
    EXPECT_EQ(filterTestPixel(*composite, 3, 1), blue);
    EXPECT_TRUE(imageByCompositingImages(Array::make().get())->isEmpty());

    EXPECT_THROW(imageByCompositingImages(nullptr), Exception);
    Ref<Array> mixed = Array::make({String::make(QStringLiteral("not an image")), images->objectAtIndex(0)});
    EXPECT_THROW(imageByCompositingImages(mixed.get()), Exception);
    testsupport::AssertionsAsInProgram asInProgram;
    EXPECT_FALSE(imageByCompositingImages(nullptr));
    EXPECT_EQ(imageByCompositingImages(mixed.get())->extent(), Rect::makeXYWH(0, 0, 4, 4)) << "the string is passed over";
}

TEST(KRRFilterImageAdditionsTest, FlippingMirrorsWithinTheExtent)
{
    QImage pixels(1, 2, QImage::Format_ARGB32_Premultiplied);
    pixels.setPixel(0, 0, qRgba(255, 0, 0, 255));
    pixels.setPixel(0, 1, qRgba(0, 0, 255, 255));
    Ref<FilterImage> image =
        FilterImage::imageWithBitmap(pixels)->imageByApplyingTransform(AffineTransform::translation(3, 10));
    Ref<FilterImage> flipped = imageByFlippingImage(*image);
    EXPECT_EQ(flipped->extent(), image->extent());
    EXPECT_EQ(filterTestPixel(*flipped, 3, 11), qRgba(0, 0, 255, 255)) << "the bottom row comes to the top";
    EXPECT_EQ(filterTestPixel(*flipped, 3, 10), qRgba(255, 0, 0, 255));
    EXPECT_EQ(imageByApplyingOpacity(*image, 1.0f).get(), image.get());
}
