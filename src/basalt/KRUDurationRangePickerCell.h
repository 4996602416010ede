#pragma once

#include "Cell.h"

#include "Range.h"

#include <QStringList>

#include <cstdint>

class Image;

/// The width of a slider end cap, in points.
extern const float KRUDurationRangePickerCapSize;
/// The number of positions: weeks, days, hours, minutes, seconds, milliseconds.
extern const int KRUDurationRangePickerLabelCount;

/// The cell of the duration range picker: a contiguous range over the six duration-unit
/// positions, drawn as a slider over a track with a label under each position, and changed by
/// dragging either end or the whole range. The range always lies inside 0 to 6.
class KRUDurationRangePickerCell : public ActionCell {
    TV_OBJECT(KRUDurationRangePickerCell)
public:
    /// All six positions.
    static Ref<KRUDurationRangePickerCell> create();
    KRUDurationRangePickerCell();

    /// The localized labels "Wk", "Day", "Hr", "Min", "Sec", "Ms", read once.
    static const QStringList& labels();
    bool prefersTrackingUntilMouseUp() const override { return true; }

    Range rangeValue() const noexcept { return mRange; }
    /// Stores the range, sends the action when it changed, and redisplays the control.
    void setRangeValue(Range range);
    /// The `KRUDurationUnit` flags of the positions in the range.
    unsigned durationUnits() const;
    /// The range from the largest to the smallest unit given; units between are implied.
    void setDurationUnits(unsigned units);
    /// Asks the control to send the action when the cell has a target and an action.
    void sendActionToTarget();

    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;
    bool startTrackingAt(Point startPoint, View* controlView) override;
    bool continueTracking(Point lastPoint, Point currentPoint, View* controlView) override;
    void stopTracking(Point lastPoint, Point currentPoint, View* controlView, bool mouseIsUp) override;

    /// 0 none, 1 dragging the start, 2 dragging the end, 3 moving the whole range.
    std::int32_t dragType() const noexcept { return mDragType; }
    Rect interiorFrame() const noexcept { return mInteriorFrame; }
    /// Sets the frame hit-testing works in, as drawing does; for tracking without drawing first.
    void setInteriorFrame(const Rect& frame) { mInteriorFrame = frame; }

    // The steps of tracking and drawing.
    float segmentWidth() const;
    std::uint32_t locationForDurationUnit(unsigned unit) const;
    void setRangeStart(long start);
    void setRangeEnd(long end);
    void setRangeDelta(long delta);

protected:
    KRUDurationRangePickerCell(const KRUDurationRangePickerCell& other);
    ~KRUDurationRangePickerCell() override = default;
    Ref<Object> copy() const override;

private:
    void checkRange();
    void drawTrackWithFrame(const Rect& frame, bool flipped);
    void drawSliderWithFrame(const Rect& frame, bool flipped);
    void drawLabelsWithFrame(const Rect& frame, bool flipped);
    void drawFivePartImageWithFrame(const Rect& frame, Image* leftCap, Image* rightCap, Image* leftFill,
                                    Image* rightFill, Image* center, bool flipped);

    Range mRange = Range::make(0, 6);
    Rect mInteriorFrame;
    Point mDragStartPoint;
    Range mDragStartRange;
    std::int32_t mDragType = 0;
};
