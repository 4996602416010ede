#pragma once

#include "Document.h"

/// The base of the frame's documents. For now it gives a document its window: one controller
/// with a `KRAppDocumentWindow`, titled after the document. Main thread only.
class KRAppDocument : public Document {
    TV_OBJECT(KRAppDocument)
public:
    static Ref<KRAppDocument> create();
    KRAppDocument();

    void makeWindowControllers() override;

protected:
    ~KRAppDocument() override;
};
