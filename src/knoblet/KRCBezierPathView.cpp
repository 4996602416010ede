#include "KRCBezierPathView.h"

#include "BezierPath.h"
#include "Color.h"
#include "GraphicsContext.h"

TV_DEFINE_CLASS(KRCBezierPathView, View)

KRCBezierPathView::KRCBezierPathView(const Rect& frame)
    : View(frame)
    , m_path(BezierPath::bezierPathWithRect(Rect::makeXYWH(0, 0, frame.size.width, frame.size.height)))
    // The toolkit's control colour: the light grey of control faces.
    , m_color(Color::named(QStringLiteral("System"), QStringLiteral("controlColor"), Color::calibratedWhite(0.92f)))
{
}

KRCBezierPathView::~KRCBezierPathView() = default;

Ref<KRCBezierPathView> KRCBezierPathView::create(const Rect& frame)
{
    return Ref<KRCBezierPathView>::adopt(new KRCBezierPathView(frame));
}

void KRCBezierPathView::setPath(BezierPath* path)
{
    if (path == m_path.get())
        return;
    m_path = Ref<BezierPath>::retain(path);
    setNeedsDisplay(true);
}

void KRCBezierPathView::setColor(Color* color)
{
    if (color == m_color.get())
        return;
    m_color = Ref<Color>::retain(color);
    setNeedsDisplay(true);
}

void KRCBezierPathView::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || !m_path || !m_color)
        return;
    context->setFillColor(*m_color);
    context->fillPath(*m_path);
}
