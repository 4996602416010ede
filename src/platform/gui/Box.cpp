#include "Box.h"

#include "GraphicsContext.h"
#include "StringDrawing.h"

#include "Color.h"
#include "Font.h"

TV_DEFINE_CLASS(Box, View)

namespace {
constexpr float kBoxBorder = 1.0f;
constexpr float kBoxTitleHeight = 16.0f;
} // namespace

Ref<Box> Box::create(const Rect& frame)
{
    return makeRef<Box>(frame);
}

Box::Box(const Rect& frame) : View(frame), m_contentView(View::create(Rect()))
{
    m_contentView->setAutoresizingMask(ViewAutoresizing::WidthSizable | ViewAutoresizing::HeightSizable);
    View::addSubview(m_contentView.get());
    layoutContent();
}

void Box::setTitle(const QString& title)
{
    m_title = title;
    layoutContent();
    setNeedsDisplay(true);
}

Rect Box::contentRect() const
{
    const Rect b = bounds();
    const float top = m_title.isEmpty() ? kBoxBorder : kBoxTitleHeight;
    return Rect::makeXYWH(b.origin.x + kBoxBorder, b.origin.y + kBoxBorder, std::max(0.0f, b.size.width - 2 * kBoxBorder),
                          std::max(0.0f, b.size.height - kBoxBorder - top));
}

void Box::setFrameSize(Size size)
{
    View::setFrameSize(size);
    layoutContent();
}

void Box::layoutContent()
{
    if (m_contentView)
        m_contentView->setFrame(contentRect());
}

void Box::drawRect(const Rect&)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect b = bounds();
    const float top = m_title.isEmpty() ? 0.0f : kBoxTitleHeight / 2;
    static const Ref<Color> border = Color::deviceWhite(0.7f, 1);
    context->setFillColor(*border);
    context->fillRect(Rect::makeXYWH(b.origin.x, b.origin.y, b.size.width, kBoxBorder));
    context->fillRect(Rect::makeXYWH(b.origin.x, b.maxY() - top - kBoxBorder, b.size.width, kBoxBorder));
    context->fillRect(Rect::makeXYWH(b.origin.x, b.origin.y, kBoxBorder, b.size.height - top));
    context->fillRect(Rect::makeXYWH(b.maxX() - kBoxBorder, b.origin.y, kBoxBorder, b.size.height - top));
    if (!m_title.isEmpty()) {
        static const Ref<Font> font = Font::systemFont(11);
        static const Ref<Color> text = Color::deviceWhite(0, 1);
        drawStringInRect(m_title, Rect::makeXYWH(b.origin.x + 8, b.maxY() - kBoxTitleHeight, b.size.width - 16, kBoxTitleHeight),
                         *font, *text);
    }
}
