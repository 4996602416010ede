#pragma once

#include "ButtonCell.h"

class MenuItem;

/// A cell that shows a menu item: the item's picture on the left and its title, over the
/// selection colour while highlighted. Without an item it draws what a button cell would have
/// of its own title and image. The item is retained.
class MenuItemCell : public ButtonCell {
    TV_OBJECT(MenuItemCell)
public:
    static Ref<MenuItemCell> create();
    MenuItemCell();

    Ref<Object> copy() const override;

    MenuItem* menuItem() const { return m_menuItem.get(); }
    /// Takes the item's title and picture too.
    void setMenuItem(MenuItem* item);

    /// Where the item's picture goes: its size at the left edge, centred vertically; empty
    /// without an item or picture.
    Rect imageRectForBounds(const Rect& bounds) const override;
    Rect titleRectForBounds(const Rect& bounds) const override;

    void drawWithFrame(const Rect& cellFrame, View* controlView) override;
    /// The selection colour while highlighted, then the picture and the title.
    void drawInteriorWithFrame(const Rect& cellFrame, View* controlView) override;
    virtual void drawImageWithFrame(const Rect& cellFrame, View* controlView);
    virtual void drawTitleWithFrame(const Rect& cellFrame, View* controlView);

protected:
    MenuItemCell(const MenuItemCell& other);
    ~MenuItemCell() override = default;

private:
    Ref<MenuItem> m_menuItem;
};
