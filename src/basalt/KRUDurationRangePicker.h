#pragma once

#include "Control.h"

#include "Range.h"

class KRUDurationRangePickerCell;

/// The control that picks which duration units a duration format shows, as one contiguous range
/// of the six unit positions. Everything is its cell's; the control forwards to it and can be
/// told to send no action at all.
class KRUDurationRangePicker : public Control {
    TV_OBJECT(KRUDurationRangePicker)
public:
    static Ref<KRUDurationRangePicker> create(const Rect& frame);
    explicit KRUDurationRangePicker(const Rect& frame);

    /// The class of the cell every picker is made with.
    static const Class& cellClass();
    KRUDurationRangePickerCell* rangePickerCell() const;

    bool acceptsFirstMouse(Event*) override { return true; }
    Range rangeValue() const;
    void setRangeValue(Range range);
    unsigned durationUnits() const;
    void setDurationUnits(unsigned units);
    bool disableActionSend() const noexcept { return mDisableActionSend; }
    void setDisableActionSend(bool disable) { mDisableActionSend = disable; }
    /// Nothing while action sending is off; otherwise as any control.
    bool sendAction(Selector action, Object* target) override;

protected:
    ~KRUDurationRangePicker() override = default;

private:
    bool mDisableActionSend = false;
};
