#include "KRCAnimatingTabView.h"

#include "KRCTabViewAnimation.h"
#include "KRControlBundle.h"

#include "KRULog.h"

#include "Event.h"
#include "GraphicsContext.h"

#include "Bundle.h"
#include "Number.h"

#include <QImageReader>

TV_DEFINE_CLASS(KRCAnimatingTabView, TabView)

namespace {

QImage animatingTabViewPicture(const QString& name, const QString& type)
{
    Bundle* bundle = KRControlBundle();
    const QString path = bundle ? bundle->pathForResource(name, type) : QString();
    QImage image = QImageReader(path).read();
    if (image.isNull()) {
        KRULog(10, "Could not load the transition picture %@.%@", name, type);
        return image;
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

/// The view's display of the rectangle in a bitmap cleared first.
QImage animatingTabViewSnapshot(View* view, const Rect& rect)
{
    QImage bitmap = view->bitmapForCachingDisplayInRect(rect);
    bitmap.fill(0); // a reused bitmap may hold an earlier picture
    view->cacheDisplayInRect(rect, bitmap);
    return bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

Ref<KRCAnimatingTabView> KRCAnimatingTabView::create(const Rect& frame)
{
    return makeRef<KRCAnimatingTabView>(frame);
}

Ref<KRCAnimatingTabView> KRCAnimatingTabView::createFromInterface(const Rect& frame, int codedTransitionStyle)
{
    Ref<KRCAnimatingTabView> view = makeRef<KRCAnimatingTabView>(frame);
    view->m_transitionStyle = codedTransitionStyle;
    view->awakeFromNib();
    return view;
}

KRCAnimatingTabView::KRCAnimatingTabView(const Rect& frame) : TabView(frame)
{
}

KRCAnimatingTabView::~KRCAnimatingTabView() = default;

void KRCAnimatingTabView::awakeFromNib()
{
    m_inputShadingImage = animatingTabViewPicture(QStringLiteral("restrictedshine"), QStringLiteral("tiff"));
    m_inputMaskImage = animatingTabViewPicture(QStringLiteral("transitionmask"), QStringLiteral("jpg"));
    m_transitionStyle = 2;
}

void KRCAnimatingTabView::setDisableAnimationWithNumber(Number* disable)
{
    setDisableAnimation(disable && disable->boolValue());
}

void KRCAnimatingTabView::mouseDown(Event* event)
{
    if (event && (event->modifierFlags() & ModifierFlag::Shift))
        m_slowMotionDemo = true;
    TabView::mouseDown(event);
}

void KRCAnimatingTabView::createTransitionFilter(const Rect& rect, const QImage& initial, const QImage& final)
{
    m_effect = KRCTabViewTransitionEffectForStyle(m_transitionStyle);
    KRCTabViewTransitionParameters p;
    p.input = initial;
    p.target = final;
    p.extent = rect;
    p.center = Point{rect.origin.x + 0.5f * rect.size.width, rect.origin.y + 0.5f * rect.size.height};
    switch (m_effect) {
    case KRCTabViewTransitionEffect::DisintegrateWithMask:
        p.mask = KRCStretchTransitionMask(m_inputMaskImage, rect.size);
        break;
    case KRCTabViewTransitionEffect::PageCurl:
        p.angle = -0.7853982f;
        p.backside = initial;
        p.shading = m_inputShadingImage;
        break;
    case KRCTabViewTransitionEffect::Ripple:
        p.shading = m_inputShadingImage;
        break;
    default:
        break;
    }
    m_parameters = std::move(p);
    m_hasFilter = true;
}

void KRCAnimatingTabView::selectTabViewItem(TabViewItem* item)
{
    if (m_disableAnimation) {
        TabView::selectTabViewItem(item);
        return;
    }
    TabViewItem* before = selectedTabViewItem();
    Ref<View> outgoing = before && before->view() ? Ref<View>::retain(before->view()) : nullptr;
    View* incoming = item ? item->view() : nullptr;
    const bool curl = KRCTabViewTransitionEffectForStyle(m_transitionStyle) == KRCTabViewTransitionEffect::PageCurl;
    // The page curl lifts what the tab view shows now, taken before the new page is put in.
    const Rect imageRect = outgoing && incoming ? unionRect(incoming->frame(), outgoing->frame()) : Rect::zero();
    QImage shownBefore = curl && outgoing ? animatingTabViewSnapshot(this, imageRect) : QImage();

    TabView::selectTabViewItem(item);
    // Nothing changed (refused, or the page already shown), or one side has no page: no transition.
    if (!outgoing || !incoming || selectedTabViewItem() != item || before == item)
        return;

    const Rect rect = unionRect(incoming->bounds(), outgoing->bounds());
    m_imageRect = imageRect;
    const QImage initial = curl ? shownBefore : animatingTabViewSnapshot(outgoing.get(), rect);
    const QImage final = animatingTabViewSnapshot(incoming, rect);
    createTransitionFilter(rect, initial, final);

    m_animation = KRCTabViewAnimation::create(m_slowMotionDemo ? 3.0 : 0.3, AnimationCurve::EaseInOut);
    m_animation->setDelegate(this);
    m_animation->setAnimationBlockingMode(AnimationBlockingMode::Blocking);
    m_incomingView = incoming;
    incoming->setHidden(true);
    m_animation->startAnimation();

    m_animation = nullptr;
    m_hasFilter = false;
    m_parameters = {};
    m_slowMotionDemo = false;
    m_incomingView = nullptr;
    incoming->setHidden(false);
    setNeedsDisplay(true);
}

QImage KRCAnimatingTabView::currentTransitionImage() const
{
    if (!m_animation || !m_hasFilter)
        return QImage();
    return KRCRenderTabViewTransition(m_effect, m_parameters, m_animation->currentValue());
}

void KRCAnimatingTabView::transitionDidStep()
{
    setNeedsDisplay(true);
    display();
}

void KRCAnimatingTabView::drawRect(const Rect& dirtyRect)
{
    TabView::drawRect(dirtyRect);
    GraphicsContext* context = GraphicsContext::current();
    const QImage frame = currentTransitionImage();
    if (!context || frame.isNull())
        return;
    // Upright in the flipped view: the picture's top row at the rectangle's top.
    context->saveGState();
    context->translateCTM(0, m_imageRect.maxY());
    context->scaleCTM(1, -1);
    context->drawImage(Rect::makeXYWH(m_imageRect.origin.x, 0, m_imageRect.size.width, m_imageRect.size.height), frame);
    context->restoreGState();
}
