#pragma once

// Changing a view's height inside its window: the window (or a master view) grows or shrinks at
// the bottom by as much, what lies above the view stays put and what lies below follows the
// bottom edge.

#include <vector>

class View;

/// Grows the container of the view by delta (negative shrinks): the master view when given,
/// else the view's window, whose top edge stays and whose size limits move by as much. The
/// container's subviews keep their masks afterwards.
void KRCChangeViewHeight(View& view, float delta, View* masterView);
/// Gives the i-th view the i-th mask, for every mask that has a view.
void KRCRestoreAutoresizeMasks(const std::vector<unsigned>& masks, const std::vector<View*>& views);
