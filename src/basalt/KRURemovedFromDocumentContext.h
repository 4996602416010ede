#pragma once

#include "Object.h"

#include <QString>

class KRUAddedToDocumentContext;

/// Why a model object leaves a document (it was grouped or hidden); the counterpart of
/// `KRUAddedToDocumentContext`. Immutable; each factory answers one instance shared by the whole
/// process, and may be called from any thread.
class KRURemovedFromDocumentContext : public Object {
    TV_OBJECT(KRURemovedFromDocumentContext)
public:
    static Ref<KRURemovedFromDocumentContext> groupingContext();
    static Ref<KRURemovedFromDocumentContext> hidingContext();

    virtual bool wasGrouped() const { return false; }
    virtual bool wasHidden() const { return false; }
    /// The context with which the reverse move adds the object again; null when there is none.
    virtual Ref<KRUAddedToDocumentContext> undoContext() const;

protected:
    KRURemovedFromDocumentContext() = default;
    ~KRURemovedFromDocumentContext() override = default;
};
