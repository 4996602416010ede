#include "KRRFlippedView.h"

#include "KRRCompositorLayer.h"

#include "Window.h"

TV_DEFINE_CLASS(KRRFlippedView, View)

KRRFlippedView::~KRRFlippedView() = default;

Ref<KRRFlippedView> KRRFlippedView::create(const Rect& frame)
{
    return Ref<KRRFlippedView>::adopt(new KRRFlippedView(frame));
}

KRRFlippedView* KRRCompositorLayer::flippedView()
{
    // A borderless 1 × 1 window that is never shown holds the view; both live as long as the
    // process, held from storage that is never freed.
    static KRRFlippedView* const view = [] {
        auto* window = new Ref<Window>(Window::create(Rect::makeXYWH(0, 0, 1, 1), WindowStyle::Borderless));
        auto* shared = new Ref<KRRFlippedView>(KRRFlippedView::create(Rect::makeXYWH(0, 0, 1, 1)));
        (*window)->setContentView(shared->get());
        return shared->get();
    }();
    return view;
}
