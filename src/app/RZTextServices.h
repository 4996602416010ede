#pragma once

#include "KRUTextServices.h"
#include "Object.h"

class RZDocument;

/// What the texts of a program document ask of it: the document and its undo manager. The
/// document makes it at init and detaches it when it closes; it holds the document unretained.
class RZTextServices : public Object, public KRUTextServices {
    TV_OBJECT(RZTextServices)
public:
    static Ref<RZTextServices> create(RZDocument* document);
    explicit RZTextServices(RZDocument* document);

    Object* document() const override;
    /// Null detaches the services from their document.
    void setDocument(RZDocument* document) { mDocument = document; }
    KRUUndoManager* undoManager() const override;

protected:
    ~RZTextServices() override;

private:
    RZDocument* mDocument = nullptr;
};
