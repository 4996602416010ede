#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>
#include <vector>

class KRUSearchPosition;
class KRUUndoManager;

/// What a document's text-services object answers the text library and the searches over its
/// texts: document-wide text properties, the document itself, the undo manager with which text
/// changes register their undo steps, and where walks over all texts start. The text library does
/// not own it. Every answer defaults to none, as from a document that has nothing to say.
class KRUTextServices {
public:
    virtual ~KRUTextServices();

    /// The document-wide value of a text property, or none.
    virtual Object* valueForProperty(const QString& key) const { return nullptr; }
    virtual Object* document() const { return nullptr; }
    /// The document's undo manager, or none.
    virtual KRUUndoManager* undoManager() const { return nullptr; }
    /// The top-level texts in document order.
    virtual std::vector<Ref<KRUSearchPosition>> allSearchPositionsForFlags(std::int32_t flags);
    /// The position of the current selection; none when there is none.
    virtual Ref<KRUSearchPosition> activeSearchPositionWithFlags(std::int32_t flags);
};
