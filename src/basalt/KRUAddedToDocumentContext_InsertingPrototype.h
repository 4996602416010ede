#pragma once

#include "KRUAddedToDocumentContext.h"

/// Inserted from a prototype.
class KRUAddedToDocumentContext_InsertingPrototype : public KRUAddedToDocumentContext {
    TV_OBJECT(KRUAddedToDocumentContext_InsertingPrototype)
public:
    bool autoUpdateSmartFields() const override { return true; }
    bool uniqueBookmarks() const override { return true; }
    bool syncChanges() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_InsertingPrototype> make();
    KRUAddedToDocumentContext_InsertingPrototype() = default;
    ~KRUAddedToDocumentContext_InsertingPrototype() override = default;
};
