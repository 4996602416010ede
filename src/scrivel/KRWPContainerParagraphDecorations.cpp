#include "KRWPContainer.h"

// Paragraph fills, borders and rules are not drawn yet; the container's drawing calls them in
// their place in the layer order.

void KRWPContainer::drawParagraphBackground(const Rect&, KRWPDrawingState*) {}

void KRWPContainer::drawParagraphBorders(const Rect&, KRWPDrawingState*) {}

void KRWPContainer::drawParagraphSeparators(const Rect&, KRWPDrawingState*) {}
