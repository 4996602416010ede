#include "RZPasteboardController.h"

TV_DEFINE_CLASS(RZPasteboardController, Object)

Ref<RZPasteboardController> RZPasteboardController::create(RZDocument* document)
{
    return makeRef<RZPasteboardController>(document);
}

RZPasteboardController::RZPasteboardController(RZDocument* document) : mDocument(document) {}

RZPasteboardController::~RZPasteboardController() = default;
