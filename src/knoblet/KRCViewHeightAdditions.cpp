#include "KRCViewHeightAdditions.h"

#include "View.h"
#include "Window.h"

namespace {

// Masks for a container whose y grows upwards: the top margin is the MaxY one.
unsigned viewHeightPinnedToBottom(unsigned mask)
{
    return (mask | ViewAutoresizing::MaxYMargin) & ~(ViewAutoresizing::MinYMargin | ViewAutoresizing::HeightSizable);
}

unsigned viewHeightPinnedToTop(unsigned mask)
{
    return (mask | ViewAutoresizing::MinYMargin) & ~(ViewAutoresizing::HeightSizable | ViewAutoresizing::MaxYMargin);
}

} // namespace

void KRCRestoreAutoresizeMasks(const std::vector<unsigned>& masks, const std::vector<View*>& views)
{
    for (std::size_t i = 0; i < masks.size() && i < views.size(); ++i)
        views[i]->setAutoresizingMask(masks[i]);
}

void KRCChangeViewHeight(View& view, float delta, View* masterView)
{
    const float bottom = view.frame().origin.y;
    Window* host = view.window();
    View* container = masterView ? masterView : (host ? host->contentView() : nullptr);
    std::vector<View*> siblings;
    std::vector<unsigned> masks;
    if (container) {
        for (const Ref<View>& sibling : container->subviews()) {
            siblings.push_back(sibling.get());
            const unsigned mask = sibling->autoresizingMask();
            masks.push_back(mask);
            const bool below = sibling.get() == &view || sibling->frame().origin.y < bottom;
            sibling->setAutoresizingMask(below ? viewHeightPinnedToBottom(mask) : viewHeightPinnedToTop(mask));
        }
    }
    if (masterView) {
        const Rect f = masterView->frame();
        masterView->setFrame(Rect::makeXYWH(f.origin.x, f.origin.y - delta, f.size.width, f.size.height + delta));
    } else if (host) {
        Ref<Window> keep = Ref<Window>::retain(host);
        const Rect f = host->frame();
        // The size limits move first, so that the new frame is not held to the old ones.
        const Size minimum = host->minSize();
        const Size maximum = host->maxSize();
        host->setMinSize(Size::make(minimum.width, minimum.height + delta));
        if (maximum.height > 0)
            host->setMaxSize(Size::make(maximum.width, maximum.height + delta));
        const Rect grown = Rect::makeXYWH(f.origin.x, f.origin.y - delta, f.size.width, f.size.height + delta);
        if (host->isVisible())
            host->setFrame(grown, true, true);
        else
            host->setFrame(grown, false, false);
    }
    KRCRestoreAutoresizeMasks(masks, siblings);
}
