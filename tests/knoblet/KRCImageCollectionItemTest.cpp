#include "KRCImageCollectionCocoaItem.h"
#include "KRCImageCollectionItem.h"
#include "KRCImageCollectionTestSupport.h"
#include "KRCBitmapFunctions.h"

#include "BitmapImageRep.h"
#include "Event.h"
#include "Timer.h"

#include <gtest/gtest.h>

namespace {

Ref<Array> imageCollectionItemTestInfos(const std::vector<Ref<ImageCollectionTestInfo>>& infos)
{
    std::vector<Ref<Object>> objects(infos.begin(), infos.end());
    return Array::make(std::move(objects));
}

Ref<Event> imageCollectionItemTestEnterExit(EventType type, Object* userData)
{
    return Event::makeEnterExitEvent(type, Point{}, 0, 0, 0, 0, 0, userData);
}

} // namespace

TEST(KRCImageCollectionItemTest, DisplaySizeFollowsTheBoxTheMaximumAndStretching)
{
    struct Case {
        int pixelWidth;
        int pixelHeight;
        bool stretch;
        Size size;
        Size rounded;
    };
    const Case cases[] = {
        {1000, 500, false, {150, 75}, {150, 75}},
        {100, 100, false, {50, 50}, {50, 50}},
        {100, 100, true, {150, 150}, {150, 150}},
        // Narrower than the box: the height is the box's, scaled by the pixels against the maximum.
        {150, 300, false, {75, 150}, {75, 150}},
        {50, 100, false, {25, 50}, {25, 50}},
    };
    ImageCollectionTestHost host(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pixelWidth << " x " << c.pixelHeight << (c.stretch ? " stretched" : ""));
        Ref<ImageCollectionTestInfo> info = makeRef<ImageCollectionTestInfo>(c.pixelWidth, c.pixelHeight);
        info->stretch = c.stretch;
        host.view->setInfos(imageCollectionItemTestInfos({info}).get());
        KRCImageCollectionItem* item = host.view->items().at(0).get();
        EXPECT_EQ(item->maxImageSize(), (Size{float(c.pixelWidth), float(c.pixelHeight)}));
        EXPECT_EQ(item->imageSize(), c.size);
        EXPECT_EQ(item->roundedImageSize(), c.rounded);
    }

    // An info without a picture counts as 200 x 150 pixels and shows only its frame.
    Ref<ImageCollectionTestInfo> missing = makeRef<ImageCollectionTestInfo>(0, 0);
    host.view->setInfos(imageCollectionItemTestInfos({missing}).get());
    host.view->waitUntilVisibleItemsAreUpdated();
    EXPECT_EQ(host.view->items().at(0)->maxImageSize(), (Size{200, 150}));
    EXPECT_TRUE(host.view->items().at(0)->image().isNull());
}

TEST(KRCImageCollectionItemTest, DecodesAtTheShownSizeAndOnlyAgainWhenItChanges)
{
    ImageCollectionTestHost host(true);
    Ref<ImageCollectionTestInfo> info = makeRef<ImageCollectionTestInfo>(1000, 500);
    host.view->setInfos(imageCollectionItemTestInfos({info}).get());
    host.view->waitUntilVisibleItemsAreUpdated();
    KRCImageCollectionItem* item = host.view->items().at(0).get();
    EXPECT_EQ(item->image().size(), QSize(150, 75));
    EXPECT_FALSE(item->needsImageChange());
    const int made = info->sourcesMade; // the pixel size at creation, then one load

    // Nothing changed: no new decoding.
    item->backgroundUpdate();
    EXPECT_EQ(info->sourcesMade, made);
    EXPECT_FALSE(item->needsImageChange());

    // Zoomed to the maximum the picture is decoded again, at 300 pixels.
    host.view->setImageHeight(300);
    host.view->waitUntilVisibleItemsAreUpdated();
    EXPECT_EQ(item->image().size(), QSize(300, 150));
    EXPECT_EQ(info->sourcesMade, made + 1);

    // The full-size picture is decoded whole on request.
    host.view->setSelectionIndex(0);
    EXPECT_EQ(host.view->selectedImageWithFullSize(true).size(), QSize(1000, 500));
    EXPECT_EQ(host.view->selectedImageWithFullSize(false).size(), QSize(300, 150));
}

TEST(KRCImageCollectionItemTest, SkimmingStripsShowTheirPicturesOnlyOnceTheStartHasPassed)
{
    // A picture shown 200 wide with three skimming pictures.
    ImageCollectionTestHost host(true, 800, 600, 200);
    Ref<ImageCollectionTestInfo> info = makeRef<ImageCollectionTestInfo>(300, 300, "skims", 3);
    Ref<ImageCollectionTestInfo> plain = makeRef<ImageCollectionTestInfo>(300, 300, "plain", 0);
    host.view->setInfos(imageCollectionItemTestInfos({info, plain}).get());
    host.view->waitUntilVisibleItemsAreUpdated();
    KRCImageCollectionItem* item = host.view->items().at(0).get();
    KRCImageCollectionItem* plainItem = host.view->items().at(1).get();
    ASSERT_EQ(item->imageFrame().size.width, 200);

    // One rectangle over the whole picture, then four strips of 50; none for the plain item.
    EXPECT_TRUE(plainItem->trackingTags().empty());
    const std::vector<TrackingRect>& rects = host.view->trackingRects();
    ASSERT_EQ(rects.size(), 5u);
    EXPECT_EQ(rects[0].rect, item->imageFrame());
    EXPECT_EQ(rects[0].userData, nullptr);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(rects[k + 1].rect.size.width, 50);
        EXPECT_EQ(rects[k + 1].rect.origin.x, item->imageFrame().origin.x + 50 * float(k));
    }
    Object* strip0 = rects[1].userData;
    Object* strip3 = rects[4].userData;
    const QRgb mainPixel = item->image().pixel(0, 0);

    // In and out within 0.3 s: the load may run, but the skimming picture never shows.
    item->mouseEntered(imageCollectionItemTestEnterExit(EventType::MouseEntered, strip3).get());
    ASSERT_TRUE(item->isSkimming());
    ASSERT_TRUE(item->skimmingLoadTimer() && item->skimmingStartTimer());
    item->skimmingLoadTimer()->fire();
    EXPECT_EQ(item->skimmingImageCount(), 3u);
    EXPECT_EQ(item->image().pixel(0, 0), mainPixel);
    item->mouseExited(imageCollectionItemTestEnterExit(EventType::MouseExited, nullptr).get());
    EXPECT_FALSE(item->isSkimming());
    EXPECT_EQ(item->skimmingStartTimer(), nullptr);
    EXPECT_EQ(item->skimmingImageCount(), 0u);
    EXPECT_EQ(item->image().pixel(0, 0), mainPixel);

    // Staying: strip 3 shows the third skimming picture, strip 0 the main one.
    item->mouseEntered(imageCollectionItemTestEnterExit(EventType::MouseEntered, strip3).get());
    item->skimmingLoadTimer()->fire();
    item->skimmingStartTimer()->fire();
    EXPECT_EQ(item->image().pixel(0, 0), qRgb(80, 10, 10));
    item->mouseEntered(imageCollectionItemTestEnterExit(EventType::MouseEntered, strip0).get());
    EXPECT_EQ(item->image().pixel(0, 0), mainPixel);
    // Leaving one strip for the next is not leaving the picture.
    item->mouseExited(imageCollectionItemTestEnterExit(EventType::MouseExited, strip0).get());
    EXPECT_TRUE(item->isSkimming());
    item->mouseExited(imageCollectionItemTestEnterExit(EventType::MouseExited, nullptr).get());
    EXPECT_FALSE(item->isSkimming());
}

TEST(KRCImageCollectionItemTest, ReflectionTopAlphaFallsBackWhenMissingOrNotPositive)
{
    const QString key = QStringLiteral("ImageCollectionReflectionTopAlpha");
    EXPECT_FLOAT_EQ(KRCImageCollectionItem::reflectionTopAlpha(), 0.85f);
    UserDefaults::standard().setFloat(0.5f, key);
    EXPECT_FLOAT_EQ(KRCImageCollectionItem::reflectionTopAlpha(), 0.5f);
    UserDefaults::standard().setFloat(-1, key);
    EXPECT_FLOAT_EQ(KRCImageCollectionItem::reflectionTopAlpha(), 0.85f);
    UserDefaults::standard().removeObjectForKey(key);
}

TEST(KRCImageCollectionItemTest, ClearBitmapImageRepZeroesThePixels)
{
    QImage image(4, 3, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFF123456);
    Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(image);
    ASSERT_TRUE(bitmap);
    ClearBitmapImageRep(bitmap.get());
    const std::uint8_t* data = bitmap->bitmapData();
    const std::size_t size = std::size_t(bitmap->bytesPerRow()) * std::size_t(bitmap->pixelsHigh());
    EXPECT_TRUE(std::all_of(data, data + size, [](std::uint8_t byte) { return byte == 0; }));
    ClearBitmapImageRep(nullptr); // no bitmap, nothing to do
}
