#include "MenuItemCell.h"

#include "GraphicsContext.h"
#include "Image.h"
#include "MenuItem.h"

#include "Color.h"

TV_DEFINE_CLASS(MenuItemCell, ButtonCell)

namespace {

constexpr float kMenuItemCellPadding = 4;

} // namespace

Ref<MenuItemCell> MenuItemCell::create()
{
    return makeRef<MenuItemCell>();
}

MenuItemCell::MenuItemCell()
{
    setBordered(false);
    setImagePosition(ImagePosition::ImageLeft);
}

MenuItemCell::MenuItemCell(const MenuItemCell& other) = default;

Ref<Object> MenuItemCell::copy() const
{
    return Ref<Object>::adopt(new MenuItemCell(*this));
}

void MenuItemCell::setMenuItem(MenuItem* item)
{
    m_menuItem = Ref<MenuItem>::retain(item);
    if (!item)
        return;
    setTitle(item->title());
    setImage(item->image());
    setTag(item->tag());
    setEnabled(item->isEnabled());
}

Rect MenuItemCell::imageRectForBounds(const Rect& bounds) const
{
    Image* picture = m_menuItem ? m_menuItem->image() : image();
    if (!picture)
        return Rect{};
    const Size size = picture->size();
    return Rect::makeXYWH(bounds.minX() + kMenuItemCellPadding, bounds.minY() + (bounds.height() - size.height) / 2,
                          size.width, size.height);
}

Rect MenuItemCell::titleRectForBounds(const Rect& bounds) const
{
    const Rect picture = imageRectForBounds(bounds);
    const float left = picture.isEmpty() ? bounds.minX() + kMenuItemCellPadding : picture.maxX() + kMenuItemCellPadding;
    return Rect::makeXYWH(left, bounds.minY(), std::max(0.0f, bounds.maxX() - left), bounds.height());
}

void MenuItemCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    drawInteriorWithFrame(cellFrame, controlView);
}

void MenuItemCell::drawInteriorWithFrame(const Rect& cellFrame, View* controlView)
{
    setControlView(controlView);
    if (isHighlighted()) {
        if (GraphicsContext* context = GraphicsContext::current()) {
            context->saveGState();
            context->setFillColor(*Color::calibratedRGB(0.22f, 0.46f, 0.84f));
            context->fillRect(cellFrame);
            context->restoreGState();
        }
    }
    drawImageWithFrame(cellFrame, controlView);
    drawTitleWithFrame(cellFrame, controlView);
}

void MenuItemCell::drawImageWithFrame(const Rect& cellFrame, View* controlView)
{
    Image* picture = m_menuItem ? m_menuItem->image() : image();
    const Rect rect = imageRectForBounds(cellFrame);
    if (picture && !rect.isEmpty())
        drawImage(picture, rect, controlView);
}

void MenuItemCell::drawTitleWithFrame(const Rect& cellFrame, View* controlView)
{
    const QString text = m_menuItem ? m_menuItem->title() : title();
    if (!text.isEmpty())
        drawTitle(text, titleRectForBounds(cellFrame), controlView);
}
