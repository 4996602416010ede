#include "KRWPContainer.h"

// Field backgrounds and outlines and PDF links are not drawn yet; the container's drawing calls
// them in their place in the layer order.

void KRWPContainer::pDrawFieldBackgroundsWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::pDrawFieldStrokesWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::pDrawFramedFieldsForCurrentSelectionWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::pDrawPDFLinksWithDrawingState(KRWPDrawingState*) {}
