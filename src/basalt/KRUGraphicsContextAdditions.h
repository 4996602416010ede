#pragma once

// The 2-D context behind the toolkit's graphics context. One context class stands for both here,
// so the toolkit's context is its own 2-D context.

class GraphicsContext;

/// The 2-D context of the thread's current graphics context, or null when none is current.
GraphicsContext* currentCGContext();
/// The 2-D context of the graphics context.
GraphicsContext* currentCGContext(GraphicsContext& context);
