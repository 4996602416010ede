#include "KRWPContainer.h"

// Selection, marked text, drop feedback and the caret are not drawn yet; the container's drawing
// calls them in their place in the layer order.

void KRWPContainer::drawSelection(KRWPBaseSelection*, const Rect&, KRWPDrawingState*, bool) {}

void KRWPContainer::pDrawListSelection(KRWPBaseSelection*, const Rect&, bool) {}

void KRWPContainer::drawAttachmentSelection(KRWPBaseSelection*, const Rect&, KRWPDrawingState*, std::uint32_t) {}

void KRWPContainer::drawMark(Range, KRWPDrawingState*) {}

void KRWPContainer::pDrawFramedDropRangeWithDrawingState(KRWPDrawingState*) {}

void KRWPContainer::drawCaret(bool, KRWPBaseSelection*, KRWPDrawingState*) {}
