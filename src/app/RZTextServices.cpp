#include "RZTextServices.h"

#include "RZDocument.h"
#include "RZUndoManager.h"

TV_DEFINE_CLASS(RZTextServices, Object)

Ref<RZTextServices> RZTextServices::create(RZDocument* document)
{
    return makeRef<RZTextServices>(document);
}

RZTextServices::RZTextServices(RZDocument* document) : mDocument(document) {}

RZTextServices::~RZTextServices() = default;

Object* RZTextServices::document() const
{
    return mDocument;
}

KRUUndoManager* RZTextServices::undoManager() const
{
    return mDocument ? mDocument->undoManager() : nullptr;
}
