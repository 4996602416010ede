#pragma once

#include "Object.h"

/// A piece of work the text library does between events, one small step at a time, on the main
/// thread.
class KRWPBackgroundTask : public Object {
    TV_OBJECT(KRWPBackgroundTask)
public:
    /// Does one step; answers whether more steps are wanted.
    virtual bool performStep() = 0;
    /// Ends the task before or after its last step; a second call does nothing.
    virtual void terminateTask() = 0;

protected:
    KRWPBackgroundTask() = default;
    ~KRWPBackgroundTask() override = default;
};
