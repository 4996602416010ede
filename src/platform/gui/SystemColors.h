#pragma once

#include "Color.h"

/// Colours the desktop chooses for standard interface roles, read from the running
/// application's palette.
class SystemColors {
public:
    /// The background of selected text in a focused view; a light blue when no application
    /// object is running.
    static Ref<Color> selectedTextBackground();
};
