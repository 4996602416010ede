#pragma once

#include "Button.h"
#include "KRCPopUpButtonDelegate.h"
#include "KRCToolbarItemView.h"

#include "Menu.h"
#include "NotificationToken.h"
#include "WeakRef.h"

#include <QString>

class Event;
class Image;
class KRCImagePopUpButtonCell;
class MenuItem;
class Notification;
class PopUpButtonCell;
class ToolbarItem;

/// A borderless picture button with a disclosure triangle that pulls down a menu the moment it
/// is pressed. Its menu's first item is a special empty one (tag −1) that a pull-down uses as its
/// title, so the items shown start at index 1. Choosing an item remembers it and sends the
/// button's action; selecting an item in code shows its picture on the button. In a toolbar it
/// gives its item a text-only menu form and validates itself against its action's receiver.
class KRCImagePopUpButton : public Button, public KRCToolbarItemView, public MenuDelegate {
    TV_OBJECT(KRCImagePopUpButton)
public:
    static Ref<KRCImagePopUpButton> create(const Rect& frame);
    explicit KRCImagePopUpButton(const Rect& frame);

    Menu* menu() const { return m_menu.get(); }
    /// The menu's delegate becomes the menu delegate (the button without one); with a toolbar
    /// item the text-only form is made again.
    void setMenu(Menu* menu);
    Object* menuDelegate() const;
    void setMenuDelegate(Object* delegate);

    /// A picture item with an empty title shows only its picture and is titled after the last
    /// "_"-separated part of the picture's name.
    MenuItem* addItemWithTitle(const QString& title, Image* image);
    MenuItem* addSeparatorItem();
    /// Leaves only the special first item and selects nothing.
    void removeAllItems();
    /// A non-null item's picture becomes the button's.
    void selectItem(MenuItem* item);
    void selectItemWithTag(int tag);
    void selectItemWithTitle(const QString& title);
    MenuItem* selectedItem() const;
    /// −1 with nothing selected.
    int tagOfSelectedItem() const;

    /// The unscaled picture; the button shows it scaled down to fit its frame. The same picture
    /// again does nothing.
    void setImage(Image* image);
    Image* originalImage() const { return m_originalImage.get(); }
    Image* shownImage() const { return Button::image(); }
    Image* disclosureGlyph() const;
    void setDisclosureGlyph(Image* glyph);
    QString accessibilityTitle() const;
    void setAccessibilityTitle(const QString& title);
    unsigned controlSize() const noexcept { return m_controlSize; }
    void setControlSize(unsigned size);
    Size fullSize() const noexcept { return m_fullSize; }

    ToolbarItem* toolbarItem() const;
    /// Not retained; forgotten when the button's window closes.
    void setToolbarItem(ToolbarItem* item);
    KRCPopUpButtonDelegate* delegate() const noexcept { return m_delegate; }
    void setDelegate(KRCPopUpButtonDelegate* delegate) { m_delegate = delegate; }
    /// Whether the menu ran since the last press.
    bool popUpRan() const noexcept { return m_popUpRan; }

    /// As the pop-up matrix button's, except that without an action the menu updates itself and
    /// only the items from index 1 count.
    void update() override;
    bool hasTextOnlyMenu() const override { return true; }
    /// A copy of the menu without its first item becomes the submenu of the toolbar item's menu
    /// form, titled with the item's label.
    void addTextOnlyMenuToToolbarItem(ToolbarItem* item) override;
    void menuNeedsUpdate(Menu* menu) override {}

    void performClick(Object* sender) override;
    void setFrameSize(Size size) override;
    void mouseDown(Event* event) override;
    void mouseDragged(Event* event) override;
    void mouseUp(Event* event) override;

    /// A chosen item's action: remembers the item and sends the button's action.
    void privateInternalMenuAction(Object* sender);

protected:
    ~KRCImagePopUpButton() override;

private:
    KRCImagePopUpButtonCell* imageCell() const;
    void addSpecialFirstItem();
    void updateImage();
    void runPopUp(Event* event);
    void sendOwnAction();
    void cellWillPopUp(Notification& notification);

    bool m_popUpRan = false;
    Ref<Image> m_scaledImage;
    Ref<Image> m_originalImage;
    Ref<Menu> m_menu;
    Point m_initialClick;
    WeakRef<MenuItem> m_selectedItem;
    KRCPopUpButtonDelegate* m_delegate = nullptr;
    WeakRef<Object> m_menuDelegate;
    unsigned m_controlSize = 0;
    WeakRef<ToolbarItem> m_toolbarItem;
    Size m_fullSize;
    Ref<PopUpButtonCell> m_popUpButtonCell;
    NotificationToken m_cellWillPopUpToken;
    NotificationToken m_windowWillCloseToken;
};
