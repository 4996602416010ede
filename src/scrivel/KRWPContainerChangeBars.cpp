#include "KRWPContainer.h"

// Change bars and change backgrounds are not drawn yet; the container's drawing calls them in
// their place in the layer order.

void KRWPContainer::drawChangeBars(const Rect&, KRWPDrawingState*) {}

void KRWPContainer::pDrawChangeBackgroundsWithDrawingState(KRWPDrawingState*) {}
