#pragma once

#include "KRUAddedToDocumentContext.h"

/// Revealed again by unhiding; undone by hiding.
class KRUAddedToDocumentContext_Unhiding : public KRUAddedToDocumentContext {
    TV_OBJECT(KRUAddedToDocumentContext_Unhiding)
public:
    bool wasUnhidden() const override { return true; }
    Ref<KRURemovedFromDocumentContext> undoContext() const override;
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_Unhiding> make();
    KRUAddedToDocumentContext_Unhiding() = default;
    ~KRUAddedToDocumentContext_Unhiding() override = default;
};
