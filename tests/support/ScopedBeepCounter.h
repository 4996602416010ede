#pragma once

#include "Beep.h"

/// Counts the beeps for the length of a scope, in place of the sound; the handler before it
/// comes back on the way out.
class ScopedBeepCounter {
public:
    ScopedBeepCounter()
        : m_previous(setBeepHandler([this] { ++count; }))
    {
    }
    ~ScopedBeepCounter() { setBeepHandler(m_previous); }
    ScopedBeepCounter(const ScopedBeepCounter&) = delete;
    ScopedBeepCounter& operator=(const ScopedBeepCounter&) = delete;

    int count = 0;

private:
    BeepHandler m_previous;
};
