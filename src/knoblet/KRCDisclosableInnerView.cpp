#include "KRCDisclosableInnerView.h"

#include "KRCDisclosableInnerViewClient.h"

#include "Window.h"

TV_DEFINE_CLASS(KRCDisclosableInnerView, KRCDisclosableView)

Ref<KRCDisclosableInnerView> KRCDisclosableInnerView::create(const Rect& frame)
{
    return makeRef<KRCDisclosableInnerView>(frame);
}

KRCDisclosableInnerView::KRCDisclosableInnerView(const Rect& frame) : KRCDisclosableView(frame)
{
}

KRCDisclosableInnerView::~KRCDisclosableInnerView() = default;

void KRCDisclosableInnerView::setClient(KRCDisclosableInnerViewClient* client)
{
    m_client = Ref<Object>::retain(dynamic_cast<Object*>(client));
}

void KRCDisclosableInnerView::toggleDisclosure(Object*)
{
    setIsShown(isHidden());
}

void KRCDisclosableInnerView::hide(Object*)
{
    if (isHidden())
        return;
    setHidden(true);
    hideContents(true);
}

void KRCDisclosableInnerView::show(Object*)
{
    if (!isHidden())
        return;
    hideContents(false);
    setHidden(false);
}

void KRCDisclosableInnerView::hideContents(bool hide)
{
    auto* client = dynamic_cast<KRCDisclosableInnerViewClient*>(m_client.get());
    if (!client)
        return;
    Ref<Object> keep = m_client;
    Window* parentWindow = client->disclosableParentWindow();
    View* pane = client->disclosableParentPane();
    Rect full = client->disclosableOriginalFrame();
    const float h = frame().size.height;
    if (parentWindow) {
        Rect content = parentWindow->contentRectForFrameRect(parentWindow->frame());
        const float change = hide ? -h : h;
        content.origin.y -= change;
        content.size.height += change;
        parentWindow->setFrame(parentWindow->frameRectForContentRect(content), true, true);
    }
    if (pane) {
        if (hide)
            full.size.height -= h;
        pane->setFrame(full);
        pane->setNeedsDisplay(true);
    }
}
