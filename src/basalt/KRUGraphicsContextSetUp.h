#pragma once

// Making a 2-D graphics context the toolkit's current context for a stretch of drawing code that
// draws through the toolkit (paths, colours, images), and putting the previous one back.

#include <cstddef>

class GraphicsContext;

/// What the tear-down needs: the context that was current (not owned; it stays alive on the
/// stack of current contexts while the set-up lasts) and how deep that stack was.
struct KRUNSGraphicsContextState {
    GraphicsContext* previousContext = nullptr;
    std::size_t stackDepth = 0;
};

/// Saves the graphics state of the current context (when there is one) and makes a flipped
/// toolkit context on `context` current. A null context is current as "none" until the tear-down.
KRUNSGraphicsContextState KRUSetUpNSGraphicsContextForCGContext(GraphicsContext* context);
/// Makes the previous context current again (dropping anything pushed since the set-up) and
/// restores its saved graphics state.
void KRUTearDownNSGraphicsContextWithState(const KRUNSGraphicsContextState& state);
