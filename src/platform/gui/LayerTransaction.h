#pragma once

#include <vector>

class Layer;
class View;

/// Groups layer changes so that they show together: while a transaction is open, the views
/// hosting changed layer trees are marked for redisplay only when the outermost one commits.
/// Transactions nest. Layers never animate, so `setDisableActions` only records the wish (code
/// that would animate elsewhere says here that it must not).
///
/// Main thread only.
class LayerTransaction {
public:
    static void begin();
    /// Ends the innermost transaction; nothing when none is open.
    static void commit();
    static int depth();
    static bool disableActions();
    /// For the innermost open transaction; nothing when none is open.
    static void setDisableActions(bool disable);

private:
    friend class Layer;
    static void noteChanged(View* hostView);
};
