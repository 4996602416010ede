#pragma once

#include "KRUAddedToDocumentContext.h"

/// Duplicated: a paste whose smart fields keep their values.
class KRUAddedToDocumentContext_Duplicating : public KRUAddedToDocumentContext {
    TV_OBJECT(KRUAddedToDocumentContext_Duplicating)
public:
    bool wasPasted() const override { return true; }
    bool uniqueBookmarks() const override { return true; }
    bool syncChanges() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_Duplicating> make();
    KRUAddedToDocumentContext_Duplicating() = default;
    ~KRUAddedToDocumentContext_Duplicating() override = default;
};
