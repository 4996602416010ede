#pragma once

#include "KRUAddedToDocumentContext.h"

/// A text frame shows another storage of its document that no frame showed yet: its objects
/// treat the change as linking, not pasting, and synchronise their tracked changes.
class KRWPAddedToDocumentContext_Linking : public KRUAddedToDocumentContext {
    TV_OBJECT(KRWPAddedToDocumentContext_Linking)
public:
    /// The one shared instance.
    static Ref<KRUAddedToDocumentContext> linkingContext();

    bool wasPasted() const override { return false; }
    bool autoUpdateSmartFields() const override { return false; }
    bool uniqueBookmarks() const override { return false; }
    bool syncChanges() const override { return true; }
    QString description() const override { return QStringLiteral("Linked"); }

protected:
    KRWPAddedToDocumentContext_Linking() = default;
    ~KRWPAddedToDocumentContext_Linking() override = default;
};
