#pragma once

#include "KRUAddedToDocumentContext_DragCopy.h"

/// Dragged in as a move; otherwise a drag copy.
class KRUAddedToDocumentContext_DragMove : public KRUAddedToDocumentContext_DragCopy {
    TV_OBJECT(KRUAddedToDocumentContext_DragMove)
public:
    bool wasDragMoved() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_DragMove> make();
    KRUAddedToDocumentContext_DragMove() = default;
    ~KRUAddedToDocumentContext_DragMove() override = default;
};
