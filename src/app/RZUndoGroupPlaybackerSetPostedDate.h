#pragma once

#include "RZUndoGroupPlaybacker.h"

class Date;

/// A change of a node's posted date inside a text undo group. Made before the date changes: the
/// new date is the one given, the old date the node's present one (none when it has none). Each
/// playback gives the node the old date (removing it when there is none), posts the date change
/// with the date it replaced (the null marker for none), and swaps the two.
class RZUndoGroupPlaybackerSetPostedDate : public RZUndoGroupPlaybacker {
    TV_OBJECT(RZUndoGroupPlaybackerSetPostedDate)
public:
    static Ref<RZUndoGroupPlaybackerSetPostedDate> create(RZNodeModel* node, Ref<Date> postedDate);

    /// The date the node has now, and the one the next playback gives it.
    Date* newDate() const { return mNewDate.get(); }
    Date* oldDate() const { return mOldDate.get(); }

    void playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller) override;

protected:
    RZUndoGroupPlaybackerSetPostedDate(RZNodeModel* node, Ref<Date> postedDate);
    ~RZUndoGroupPlaybackerSetPostedDate() override;

private:
    Ref<Date> mNewDate;
    Ref<Date> mOldDate;
};
