#include "KRUDurationRangePicker.h"

#include "KRUDurationRangePickerCell.h"

TV_DEFINE_CLASS(KRUDurationRangePicker, Control)

Ref<KRUDurationRangePicker> KRUDurationRangePicker::create(const Rect& frame)
{
    return makeRef<KRUDurationRangePicker>(frame);
}

KRUDurationRangePicker::KRUDurationRangePicker(const Rect& frame) : Control(frame, KRUDurationRangePickerCell::create())
{
    cell()->setControlView(this);
}

const Class& KRUDurationRangePicker::cellClass()
{
    return KRUDurationRangePickerCell::staticClass();
}

KRUDurationRangePickerCell* KRUDurationRangePicker::rangePickerCell() const
{
    return objectCast<KRUDurationRangePickerCell>(cell());
}

Range KRUDurationRangePicker::rangeValue() const
{
    KRUDurationRangePickerCell* c = rangePickerCell();
    return c ? c->rangeValue() : Range();
}

void KRUDurationRangePicker::setRangeValue(Range range)
{
    if (KRUDurationRangePickerCell* c = rangePickerCell())
        c->setRangeValue(range);
}

unsigned KRUDurationRangePicker::durationUnits() const
{
    KRUDurationRangePickerCell* c = rangePickerCell();
    return c ? c->durationUnits() : 0;
}

void KRUDurationRangePicker::setDurationUnits(unsigned units)
{
    if (KRUDurationRangePickerCell* c = rangePickerCell())
        c->setDurationUnits(units);
}

bool KRUDurationRangePicker::sendAction(Selector action, Object* target)
{
    if (mDisableActionSend)
        return false;
    return Control::sendAction(action, target);
}
