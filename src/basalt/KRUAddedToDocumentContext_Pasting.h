#pragma once

#include "KRUAddedToDocumentContext.h"

/// Pasted: smart fields update, bookmarks are made unique and tracked changes are synchronised.
class KRUAddedToDocumentContext_Pasting : public KRUAddedToDocumentContext {
    TV_OBJECT(KRUAddedToDocumentContext_Pasting)
public:
    bool wasPasted() const override { return true; }
    bool autoUpdateSmartFields() const override { return true; }
    bool uniqueBookmarks() const override { return true; }
    bool syncChanges() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_Pasting> make();
    KRUAddedToDocumentContext_Pasting() = default;
    ~KRUAddedToDocumentContext_Pasting() override = default;
};
