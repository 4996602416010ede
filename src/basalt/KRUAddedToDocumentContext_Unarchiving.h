#pragma once

#include "KRUAddedToDocumentContext.h"

/// Read from an archive.
class KRUAddedToDocumentContext_Unarchiving : public KRUAddedToDocumentContext {
    TV_OBJECT(KRUAddedToDocumentContext_Unarchiving)
public:
    bool wasUnarchived() const override { return true; }
    QString description() const override;

protected:
    friend class KRUAddedToDocumentContext; // makes the one shared instance
    static Ref<KRUAddedToDocumentContext_Unarchiving> make();
    KRUAddedToDocumentContext_Unarchiving() = default;
    ~KRUAddedToDocumentContext_Unarchiving() override = default;
};
