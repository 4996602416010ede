#pragma once

#include "KRUAddedToDocumentContext.h"

/// Revealed again by ungrouping; undone by grouping.
class KRUAddedToDocumentContext_Ungrouping : public KRUAddedToDocumentContext {
    TV_OBJECT(KRUAddedToDocumentContext_Ungrouping)
public:
    bool wasUngrouped() const override { return true; }
    Ref<KRURemovedFromDocumentContext> undoContext() const override;
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_Ungrouping> make();
    KRUAddedToDocumentContext_Ungrouping() = default;
    ~KRUAddedToDocumentContext_Ungrouping() override = default;
};
