#pragma once

#include "KRUAddedToDocumentContext_Pasting.h"

/// Dragged in as a copy; otherwise a paste.
class KRUAddedToDocumentContext_DragCopy : public KRUAddedToDocumentContext_Pasting {
    TV_OBJECT(KRUAddedToDocumentContext_DragCopy)
public:
    bool wasDragOperation() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_DragCopy> make();
    KRUAddedToDocumentContext_DragCopy() = default;
    ~KRUAddedToDocumentContext_DragCopy() override = default;
};
