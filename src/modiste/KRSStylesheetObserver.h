#pragma once

#include "Object.h"

class KRSStyle;
class KRSStylesheet;

/// What the observers of a stylesheet hear; every operation does nothing unless overridden. The
/// stylesheet calls them for changes in itself and in its descendants, with the stylesheet where
/// the change happened as argument.
class KRSStylesheetObserver {
public:
    virtual ~KRSStylesheetObserver() = default;

    virtual void addedStyle(KRSStyle* style, KRSStylesheet* stylesheet) {}
    virtual void removedStyle(KRSStyle* style, KRSStylesheet* stylesheet) {}
    virtual void changedParentOfStylesheet(KRSStylesheet* stylesheet) {}
};
