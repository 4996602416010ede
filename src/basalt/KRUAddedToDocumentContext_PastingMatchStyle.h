#pragma once

#include "KRUAddedToDocumentContext_Pasting.h"

/// Pasted to match the surrounding style.
class KRUAddedToDocumentContext_PastingMatchStyle : public KRUAddedToDocumentContext_Pasting {
    TV_OBJECT(KRUAddedToDocumentContext_PastingMatchStyle)
public:
    bool matchStyle() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_PastingMatchStyle> make();
    KRUAddedToDocumentContext_PastingMatchStyle() = default;
    ~KRUAddedToDocumentContext_PastingMatchStyle() override = default;
};
