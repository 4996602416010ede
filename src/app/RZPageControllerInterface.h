#pragma once

#include "Object.h"

class Array;
class KRSStylesheet;
class KRWPController;
class RZNodeModel;

/// What a program document asks of the controller of the page shown in its window. The page
/// editor adopts it; the document reaches it through its site organizer
/// (`RZSiteOrganizerInterface::pageController`) and never owns it.
class RZPageControllerInterface {
public:
    virtual ~RZPageControllerInterface() = default;

    /// The page shown, or null when the controller shows none.
    virtual RZNodeModel* displayedPageModel() const = 0;
    /// The site of the page shown (or of the controller's last page), or null.
    virtual RZNodeModel* siteNode() const = 0;
    /// The stylesheet of the page shown, or null.
    virtual KRSStylesheet* stylesheet() const { return nullptr; }
    /// The text controller of the first responder, or null.
    virtual KRWPController* currentKRWPController() const { return nullptr; }

    /// The selected objects of the page shown; with `drawablesOnly`, its drawables alone. Null
    /// means nothing is selected.
    virtual Ref<Array> selectedObjectsDrawablesOnly(bool drawablesOnly) const { return nullptr; }

    // What the inspectors inspect; null answers mean nothing.
    virtual Ref<Array> objectsToInspect() const = 0;
    virtual Ref<Array> drawablesToInspect() const = 0;
    virtual Ref<Array> textsToInspect() const = 0;

    /// Prints the page shown; answers whether it printed.
    virtual bool printShowingPrintPanel(bool showPrintPanel) = 0;
};
