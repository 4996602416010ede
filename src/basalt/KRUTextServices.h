#pragma once

#include <QString>

class KRUUndoManager;
class Object;

/// What a document's text-services object answers the text library: document-wide text
/// properties, the document itself, and the undo manager with which text changes register their
/// undo steps. The text library does not own it.
class KRUTextServices {
public:
    virtual ~KRUTextServices() = default;

    /// The document-wide value of a text property, or none.
    virtual Object* valueForProperty(const QString& key) const { return nullptr; }
    virtual Object* document() const { return nullptr; }
    /// The document's undo manager, or none.
    virtual KRUUndoManager* undoManager() const = 0;
};
