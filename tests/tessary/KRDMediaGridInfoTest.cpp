#include "KRDMediaGridInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDMediaGridStyle.h"
#include "KRDMutableArrayMediaStream.h"

#include "Number.h"

#include <gtest/gtest.h>

#include <functional>

TEST(KRDMediaGridInfoTest, ItsOwnAndItsStreamsPropertiesAreReadAndWritten)
{
    const Ref<KRDMutableArrayMediaStream> stream = KRDMutableArrayMediaStream::initWithStylesheet(nullptr);
    const Ref<KRDAffineGeometry> geometry = KRDAffineGeometry::create(Size::make(300, 200), Size::make(300, 200), true,
                                                                      false, Point::make(0, 0), 0, false, false);
    const Ref<KRDMediaGridStyle> style = KRDMediaGridStyle::defaultStyle();
    const Ref<KRDMediaGridInfo> grid
        = KRDMediaGridInfo::mediaGridForStream(stream.get(), Range::make(0, 0), geometry.get(), style.get());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->valueForProperty(KRDMediaStreamProperty).get(), stream.get());

    struct Case {
        const QString& key;
        Ref<Object> value;
        std::function<bool()> took;
    };
    const Case cases[] = {
        {KRDEntriesPerPageProperty, Number::fromUnsignedInt(12), [&] { return grid->entriesPerPageCount() == 12; }},
        {KRDShowAllEntriesProperty, Number::fromBool(true), [&] { return grid->showsAllEntries(); }},
        {KRDShowSubscribeProperty, Number::fromBool(false), [&] { return grid->hidesSubscribe(); }},
        {KRDPhotoSizeProperty, Number::fromInt(3),
         [&] { return objectCast<Number>(stream->valueForProperty(KRDPhotoSizeProperty))->intValue() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_FALSE(c.took());
        grid->setValue(c.value, c.key);
        EXPECT_TRUE(c.took());
        EXPECT_TRUE(grid->valueForProperty(c.key)->isEqual(c.value.get()));
    }
}
