#pragma once

#include "KRURemovedFromDocumentContext.h"

/// Hidden; undone by unhiding.
class KRURemovedFromDocumentContext_Hiding : public KRURemovedFromDocumentContext {
    TV_OBJECT(KRURemovedFromDocumentContext_Hiding)
public:
    bool wasHidden() const override { return true; }
    Ref<KRUAddedToDocumentContext> undoContext() const override;
    QString description() const override;

protected:
    friend class KRURemovedFromDocumentContext; // makes the one shared instance
    static Ref<KRURemovedFromDocumentContext_Hiding> make();
    KRURemovedFromDocumentContext_Hiding() = default;
    ~KRURemovedFromDocumentContext_Hiding() override = default;
};
