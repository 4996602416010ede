#pragma once

#include "Object.h"

class RZDocument;

/// The copy-and-paste side of a program document. The document makes it at init and tells it
/// when it closes; from then on it no longer reaches the document.
class RZPasteboardController : public Object {
    TV_OBJECT(RZPasteboardController)
public:
    static Ref<RZPasteboardController> create(RZDocument* document);
    explicit RZPasteboardController(RZDocument* document);

    RZDocument* document() const { return mDocument; }
    void documentWillClose() { mDocument = nullptr; }

protected:
    ~RZPasteboardController() override;

private:
    RZDocument* mDocument = nullptr;
};
