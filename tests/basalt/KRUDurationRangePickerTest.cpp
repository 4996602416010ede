#include "KRUDurationRangePicker.h"

#include "KRUDurationFormatter.h"
#include "KRUDurationRangePickerCell.h"

#include "Exception.h"
#include "TestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A picker 6 segments of 50 points wide (plus the cap) and 40 high; clicks in its bottom 14
// points start tracking.
class DurationRangePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker = KRUDurationRangePicker::create(Rect::makeXYWH(0, 0, 313, 40));
        cell = picker->rangePickerCell();
        cell->setInteriorFrame(picker->bounds());
    }
    void drag(Point from, Point to)
    {
        ASSERT_TRUE(cell->startTrackingAt(from, picker.get()));
        cell->continueTracking(from, to, picker.get());
        cell->stopTracking(from, to, picker.get(), true);
    }

    Ref<KRUDurationRangePicker> picker;
    KRUDurationRangePickerCell* cell = nullptr;
};

// Counts the actions it receives.
class DurationPickerTarget : public Object {
    TV_OBJECT(DurationPickerTarget)
public:
    int received = 0;

protected:
    ~DurationPickerTarget() override = default;
};
TV_DEFINE_CLASS(DurationPickerTarget, Object)

} // namespace

TEST_F(DurationRangePickerTest, UnitsAndRanges)
{
    EXPECT_EQ(picker->rangeValue(), Range::make(0, 6));
    picker->setDurationUnits(KRUDurationUnitHours | KRUDurationUnitSeconds);
    EXPECT_EQ(picker->rangeValue(), Range::make(2, 3));
    EXPECT_EQ(picker->durationUnits(), unsigned(KRUDurationUnitHours | KRUDurationUnitMinutes | KRUDurationUnitSeconds));
    picker->setRangeValue(Range::make(5, 1));
    EXPECT_EQ(picker->durationUnits(), unsigned(KRUDurationUnitMilliseconds));
    EXPECT_EQ(KRUDurationRangePickerCell::labels(),
              (QStringList{QStringLiteral("Wk"), QStringLiteral("Day"), QStringLiteral("Hr"), QStringLiteral("Min"),
                           QStringLiteral("Sec"), QStringLiteral("Ms")}));
    EXPECT_EQ(KRUDurationRangePicker::cellClass().name(), QStringLiteral("KRUDurationRangePickerCell"));
    EXPECT_THROW(cell->locationForDurationUnit(KRUDurationUnitHours | KRUDurationUnitDays), Exception);
}

TEST_F(DurationRangePickerTest, Dragging)
{
    struct Case {
        const char* name;
        Range before;
        float fromX;
        float toX;
        std::int32_t dragType;
        Range after;
    };
    const Case cases[] = {
        // Start cap of {1, 2} at x 63: dragged far right, a one-position range at the end's last.
        {"start past the end", Range::make(1, 2), 60, 290, 1, Range::make(2, 1)},
        {"end before the start", Range::make(3, 2), 255, 10, 2, Range::make(3, 1)},
        {"end further out", Range::make(0, 2), 110, 210, 2, Range::make(0, 4)},
        {"four positions moved right", Range::make(1, 4), 150, 300, 3, Range::make(2, 4)},
        {"moved left past the start", Range::make(2, 2), 170, 0, 3, Range::make(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picker->setRangeValue(c.before);
        ASSERT_TRUE(cell->startTrackingAt(Point{c.fromX, 30}, picker.get()));
        EXPECT_EQ(cell->dragType(), c.dragType);
        cell->continueTracking(Point{c.fromX, 30}, Point{c.toX, 30}, picker.get());
        cell->stopTracking(Point{c.toX, 30}, Point{c.toX, 30}, picker.get(), true);
        EXPECT_EQ(picker->rangeValue(), c.after);
        EXPECT_EQ(cell->dragType(), 0);
        EXPECT_LE(picker->rangeValue().end(), 6u);
    }
    EXPECT_FALSE(cell->startTrackingAt(Point{100, 10}, picker.get())) << "only the bottom strip starts a drag";
}

TEST_F(DurationRangePickerTest, ActionsAndTheSendSwitch)
{
    Ref<DurationPickerTarget> target = makeRef<DurationPickerTarget>();
    DurationPickerTarget::staticClass().addMethod(Selector("pickerChanged:"), [](Object& self, const Arguments&) {
        ++static_cast<DurationPickerTarget&>(self).received;
        return Ref<Object>();
    });
    picker->setTarget(target.get());
    picker->setAction(Selector("pickerChanged:"));
    picker->setRangeValue(Range::make(1, 2));
    EXPECT_EQ(target->received, 1);
    picker->setRangeValue(Range::make(1, 2));
    EXPECT_EQ(target->received, 1) << "an unchanged range sends nothing";
    picker->setDisableActionSend(true);
    picker->setRangeValue(Range::make(0, 3));
    EXPECT_EQ(target->received, 1);
    EXPECT_EQ(picker->rangeValue(), Range::make(0, 3));
}

TEST_F(DurationRangePickerTest, DrawsIntoABitmap)
{
    QImage bitmap(313, 40, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    picker->setRangeValue(Range::make(2, 2));
    picker->cacheDisplayInRect(picker->bounds(), bitmap);
    EXPECT_EQ(cell->interiorFrame(), picker->bounds());
    // The slider covers positions 2 and 3 (x 100 to 213) over the whole height; nothing is drawn
    // at the top left, left of the slider and above the labels and the track.
    EXPECT_GT(qAlpha(bitmap.pixel(150, 2)), 0);
    EXPECT_EQ(qAlpha(bitmap.pixel(40, 2)), 0);
}
