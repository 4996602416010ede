#pragma once

#include "KRURemovedFromDocumentContext.h"

/// Taken into a group; undone by ungrouping.
class KRURemovedFromDocumentContext_Grouping : public KRURemovedFromDocumentContext {
    TV_OBJECT(KRURemovedFromDocumentContext_Grouping)
public:
    bool wasGrouped() const override { return true; }
    Ref<KRUAddedToDocumentContext> undoContext() const override;
    QString description() const override;

protected:
    friend class KRURemovedFromDocumentContext; // makes the one shared instance
    static Ref<KRURemovedFromDocumentContext_Grouping> make();
    KRURemovedFromDocumentContext_Grouping() = default;
    ~KRURemovedFromDocumentContext_Grouping() override = default;
};
