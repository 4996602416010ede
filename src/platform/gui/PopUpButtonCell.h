#pragma once

#include "ButtonCell.h"

#include <QString>
#include <QStringList>

class Menu;
class MenuItem;

namespace PopUpButtonNotification {
/// Posted by a pop-up button cell, itself the sender, just before its menu tracks.
extern const QString CellWillPopUp; // "NSPopUpButtonCellWillPopUpNotification"
/// Posted by a pop-up button, itself the sender, just before its menu tracks.
extern const QString WillPopUp; // "NSPopUpButtonWillPopUpNotification"
} // namespace PopUpButtonNotification

/// The cell of a pop-up button: a menu and the index of its selected item.
///
/// A pop-up list shows the selected item's title (and image) and opens its menu with that item
/// under the mouse; a pull-down shows item 0 as its title whatever is selected, opens its menu
/// under the cell, and leaves item 0 out of the choices. Pressing the cell (its `trackMouse`)
/// posts the will-pop-up notice, then the menu tracks (see `Menu::setTrackingHandler`).
///
/// Items without an action of their own (added through the cell, or in a menu it is given, its
/// submenus included) get the cell as target and "_popUpItemAction:" as action: choosing one
/// selects it and sends the cell's action through its control. An item with an action of its own
/// sends that instead, as menus do. With `altersStateOfSelectedItem` (on unless
/// turned off) the selected item of a pop-up list shows the on state.
class PopUpButtonCell : public ButtonCell {
    TV_OBJECT(PopUpButtonCell)
public:
    static Ref<PopUpButtonCell> create(const QString& title = QString(), bool pullsDown = false);
    PopUpButtonCell(const QString& title, bool pullsDown);

    Menu* menu() const;
    /// Takes the menu (an empty one when null); the selection becomes its first item.
    void setMenu(Menu* menu);
    bool pullsDown() const noexcept { return m_pullsDown; }
    void setPullsDown(bool pullsDown);
    bool autoenablesItems() const;
    void setAutoenablesItems(bool autoenables);
    bool altersStateOfSelectedItem() const noexcept { return m_altersStateOfSelectedItem; }
    void setAltersStateOfSelectedItem(bool alters);

    // Items.
    /// Adds an item with the title unless the menu has one of that title already (then that one
    /// moves to the end).
    void addItemWithTitle(const QString& title);
    void addItemsWithTitles(const QStringList& titles);
    void insertItemWithTitle(const QString& title, int index);
    void removeItemWithTitle(const QString& title);
    void removeItemAtIndex(int index);
    void removeAllItems();
    std::size_t numberOfItems() const;
    MenuItem* itemAtIndex(int index) const;
    MenuItem* itemWithTitle(const QString& title) const;
    MenuItem* lastItem() const;
    QStringList itemTitles() const;
    QString itemTitleAtIndex(int index) const;
    int indexOfItem(const MenuItem* item) const;
    int indexOfItemWithTitle(const QString& title) const;
    int indexOfItemWithTag(int tag) const;
    int indexOfItemWithRepresentedObject(const Object* object) const;

    // Selection.
    /// The selected item, or null.
    MenuItem* selectedItem() const;
    int indexOfSelectedItem() const;
    /// Null (or an item of another menu) selects nothing.
    void selectItem(MenuItem* item);
    /// -1 selects nothing.
    void selectItemAtIndex(int index);
    /// Answer whether an item matched; without a match the selection stays.
    bool selectItemWithTitle(const QString& title);
    bool selectItemWithTag(int tag);
    QString titleOfSelectedItem() const;
    /// Shows the selected item (pop-up) or item 0 (pull-down) on the cell: its title (the
    /// cell's `title`) and image. Runs after every change through the cell and before drawing.
    void synchronizeTitleAndSelectedItem();
    void drawWithFrame(const Rect& cellFrame, View* controlView) override;

    /// A pull-down renames item 0; a pop-up list selects the item of that title, added first when
    /// there is none.
    void setTitle(const QString& title) override;

    /// Posts the will-pop-up notice and lets the menu track, over the cell's frame in the view.
    /// Always answers true: the menu took the mouse until it went up.
    bool trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool untilMouseUp) override;
    /// Opens the menu as a press would.
    void performClickWithFrame(const Rect& frame, View* controlView);
    /// Opens the menu without a press, for the keyboard and accessibility.
    void attachPopUp(const Rect& cellFrame, View* controlView);

    Ref<Object> copy() const override;

protected:
    PopUpButtonCell(const PopUpButtonCell& other);
    ~PopUpButtonCell() override;

private:
    friend class PopUpButtonCellActions;
    void popUpItemAction(Object* sender);
    void openMenu(const Rect& cellFrame, View* controlView);

    Ref<Menu> m_menu;
    bool m_pullsDown = false;
    bool m_altersStateOfSelectedItem = true;
    int m_selectedIndex = -1;
};
