#include "RZUndoGroupPlaybackerSetPostedDate.h"

#include "RZNodeModel.h"

#include "Date.h"
#include "Null.h"

#include <utility>

TV_DEFINE_CLASS(RZUndoGroupPlaybackerSetPostedDate, RZUndoGroupPlaybacker)

Ref<RZUndoGroupPlaybackerSetPostedDate> RZUndoGroupPlaybackerSetPostedDate::create(RZNodeModel* node,
    Ref<Date> postedDate)
{
    return Ref<RZUndoGroupPlaybackerSetPostedDate>::adopt(
        new RZUndoGroupPlaybackerSetPostedDate(node, std::move(postedDate)));
}

// Dates are immutable values, so holding them is as good as a copy.
RZUndoGroupPlaybackerSetPostedDate::RZUndoGroupPlaybackerSetPostedDate(RZNodeModel* node, Ref<Date> postedDate)
    : RZUndoGroupPlaybacker(node)
    , mNewDate(std::move(postedDate))
    , mOldDate(node ? node->postedDate() : Ref<Date>())
{
}

RZUndoGroupPlaybackerSetPostedDate::~RZUndoGroupPlaybackerSetPostedDate() = default;

void RZUndoGroupPlaybackerSetPostedDate::playBackWithUpdateMode(std::uint32_t updateMode,
    KRWPController* controller)
{
    if (RZNodeModel* target = node()) {
        target->setPostedDate(mOldDate);
        target->postChangedNotificationWithObject(mNewDate ? Ref<Object>(mNewDate) : Ref<Object>(Null::ref()),
            RZNodeModelAttributeChangedPostedDateKey);
    }
    std::swap(mNewDate, mOldDate);
    RZUndoGroupPlaybacker::playBackWithUpdateMode(updateMode, controller);
}
