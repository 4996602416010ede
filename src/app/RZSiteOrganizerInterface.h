#pragma once

#include "Object.h"

class RZNodeModel;
class RZPageControllerInterface;

/// What the site document asks of the controller of its window: the sidebar that selects the
/// node shown, and the page controller beside it. The document window's controller adopts it
/// beside its window-controller base; the document finds it among its window controllers.
class RZSiteOrganizerInterface {
public:
    virtual ~RZSiteOrganizerInterface() = default;

    /// The page controller of the window, or null while the window has none.
    virtual RZPageControllerInterface* pageController() const = 0;
    /// Whether the site navigation of the sidebar exists yet.
    virtual bool hasSiteNavigationController() const = 0;
    /// The first node selected in the sidebar, or null.
    virtual RZNodeModel* firstSelectedSiteNodeInNav() const = 0;
    /// Selects the node in the sidebar and shows it; no undo.
    virtual void setCurrentSiteNode(RZNodeModel* node) = 0;
    /// Remembers the node selected in the sidebar after a save, for the next launch.
    virtual void saveSelectedNode() {}
    /// Ends any edit in progress in the window (a field being typed into).
    virtual void commitPendingEdits() {}
};
