#pragma once

#include "Object.h"

#include <QString>

class KRSStyle;
class UndoManager;

/// The owner of a stylesheet (a document, page, text storage or theme model): it supplies the
/// undo manager and the document and decides which unused styles go. A host that is also a
/// KRYTrackable answers the change-tracking questions of its stylesheets.
class KRSStylesheetHost {
public:
    virtual ~KRSStylesheetHost() = default;

    virtual UndoManager* undoManager() const = 0;
    virtual Object* document() const = 0;

    /// Asked during cleanup for each style that nothing uses: whether it may be removed.
    virtual bool willRemoveUnusedStyle(KRSStyle* style) { return false; }
    virtual bool answersDidRemoveUnusedStyles() const { return false; }
    virtual void didRemoveUnusedStyles() {}

    /// Asked while archiving for each style with usage count 0.
    virtual bool shouldArchiveUnusedStyle(KRSStyle* style) { return true; }
    virtual bool answersShouldArchiveStyle() const { return false; }
    virtual bool shouldArchiveStyle(KRSStyle* style) { return true; }

    /// The host's value for a property that resolves to nothing in a style of its stylesheets,
    /// which the style then answers; none here.
    virtual Ref<Object> defaultValueForNilStyleProperty(const QString& key) const { return nullptr; }
};
