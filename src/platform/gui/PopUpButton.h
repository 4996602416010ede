#pragma once

#include "Button.h"
#include "PopUpButtonCell.h"

/// A button that opens a menu: a pop-up list showing the selected item, or a pull-down showing
/// item 0 as its title. The menu, the items and the selection are its cell's; the button passes
/// them through, and posts its own will-pop-up notice (before the cell's) when it opens.
class PopUpButton : public Button {
    TV_OBJECT(PopUpButton)
public:
    static Ref<PopUpButton> create(const Rect& frame, bool pullsDown = false);
    PopUpButton(const Rect& frame, bool pullsDown);

    PopUpButtonCell* popUpCell() const;

    Menu* menu() const;
    void setMenu(Menu* menu);
    bool pullsDown() const;
    void setPullsDown(bool pullsDown);
    bool autoenablesItems() const;
    void setAutoenablesItems(bool autoenables);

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

    MenuItem* selectedItem() const;
    int indexOfSelectedItem() const;
    void selectItem(MenuItem* item);
    void selectItemAtIndex(int index);
    bool selectItemWithTitle(const QString& title);
    bool selectItemWithTag(int tag);
    QString titleOfSelectedItem() const;
    void synchronizeTitleAndSelectedItem();

    /// Opens the menu as a press does; a disabled button does nothing.
    void performClick(Object* sender) override;
    /// A press on the enabled button opens the menu.
    void mouseDown(Event* event) override;

protected:
    ~PopUpButton() override = default;

private:
    void willPopUp();
};
