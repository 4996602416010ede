#pragma once

#include <cstdint>

class KRWPController;

/// An object that undoes itself: put into an object transaction, it is played back by being
/// told the recorded update mode and the editing controller, instead of by the table machinery.
class KRWPUndoPlayback {
public:
    virtual ~KRWPUndoPlayback() = default;

    virtual void playBackWithUpdateMode(std::uint32_t updateMode, KRWPController* controller) = 0;
};
