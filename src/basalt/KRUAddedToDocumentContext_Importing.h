#pragma once

#include "KRUAddedToDocumentContext_Unarchiving.h"

/// Brought in by an importer: an unarchiving that names the importer.
class KRUAddedToDocumentContext_Importing : public KRUAddedToDocumentContext_Unarchiving {
    TV_OBJECT(KRUAddedToDocumentContext_Importing)
public:
    static Ref<KRUAddedToDocumentContext_Importing> make(const QString& importerID);

    QString importerID() const override { return m_importerID; }
    QString description() const override;

protected:
    explicit KRUAddedToDocumentContext_Importing(const QString& importerID) : m_importerID(importerID) {}
    ~KRUAddedToDocumentContext_Importing() override = default;

private:
    const QString m_importerID;
};
