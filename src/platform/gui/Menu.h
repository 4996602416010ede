#pragma once

#include "Geometry.h"
#include "Object.h"
#include "WeakRef.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class Event;
class Menu;
class MenuItem;
class QMenu;
class View;

namespace MenuNotification {
/// Posted by a menu, itself the sender, when it has ended tracking (whether or not an item was
/// chosen), before the chosen item is performed.
extern const QString DidEndTracking; // "NSMenuDidEndTrackingNotification"
} // namespace MenuNotification

/// What a menu's delegate may answer. A delegate is any object; the menu finds this side of it
/// with a cast, and one without it is not asked.
class MenuDelegate {
public:
    /// Before the menu opens or looks for a key equivalent, ahead of the items' validation, so
    /// that the delegate can rebuild the items.
    virtual void menuNeedsUpdate(Menu* menu) {}
    virtual void menuWillOpen(Menu* menu) {}
    virtual void menuDidClose(Menu* menu) {}

protected:
    ~MenuDelegate() = default;
};

/// A menu: a title and an ordered list of items, some with submenus, over a `QMenu` that mirrors
/// it (made on first use). The main menu is the application's (`Application::mainMenu`).
///
/// Automatic enabling (on unless turned off): `update`, which runs before the menu opens and
/// before it performs one of its key equivalents, sets each item's enabled state from the object that would
/// receive its action (`Application::targetForAction` with the item's target and the item as
/// sender). No receiver, or an explicit target that lacks the action, disables the item; a
/// receiver answering "validateMenuItem:" or "validateUserInterfaceItem:" decides; any other
/// receiver enables it. Items without an action are enabled only when they hold a submenu.
/// Without automatic enabling the items keep the state they were given.
///
/// Opening a menu (`popUpMenuPositioningItem`, `popUpContextMenu`) goes through the process-wide
/// tracking handler, which answers the chosen item: by default the `QMenu` runs, and tests install
/// a handler of their own, so menus work headless. The chosen item is then performed: its action
/// is sent through the application to its target (the responder chains when it has none).
///
/// Items are owned by their menu, a submenu by its item; the supermenu and the delegate are not
/// retained. Main thread only.
class Menu : public Object {
    TV_OBJECT(Menu)
public:
    static Ref<Menu> create(const QString& title = QString());

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    /// The menu whose item holds this one as submenu, or null.
    Menu* supermenu() const noexcept { return m_supermenu; }

    // Items.
    std::size_t numberOfItems() const noexcept { return m_items.size(); }
    const std::vector<Ref<MenuItem>>& itemArray() const noexcept { return m_items; }
    /// The item at the index, or null out of range.
    MenuItem* itemAtIndex(int index) const;
    void addItem(MenuItem* item);
    /// Raises NSInternalInconsistencyException for an item that another menu holds, and
    /// NSRangeException for an index outside 0 … count.
    void insertItem(MenuItem* item, int index);
    MenuItem* addItemWithTitle(const QString& title, Selector action = Selector(), const QString& keyEquivalent = QString());
    MenuItem* insertItemWithTitle(const QString& title, Selector action, const QString& keyEquivalent, int index);
    void removeItem(MenuItem* item);
    /// Raises NSRangeException outside the items.
    void removeItemAtIndex(int index);
    void removeAllItems();
    /// Gives the item the submenu.
    void setSubmenu(Menu* submenu, MenuItem* item);

    // Finding items; each answers -1 (or null) when none matches.
    int indexOfItem(const MenuItem* item) const;
    int indexOfItemWithTitle(const QString& title) const;
    int indexOfItemWithTag(int tag) const;
    /// The first item whose represented object is equal to the object.
    int indexOfItemWithRepresentedObject(const Object* object) const;
    /// The first item with the target and, unless the action is null, the action.
    int indexOfItemWithTarget(const Object* target, Selector action) const;
    int indexOfItemWithSubmenu(const Menu* submenu) const;
    MenuItem* itemWithTitle(const QString& title) const;
    MenuItem* itemWithTag(int tag) const;

    // Validation.
    bool autoenablesItems() const noexcept { return m_autoenablesItems; }
    void setAutoenablesItems(bool autoenables) { m_autoenablesItems = autoenables; }
    /// Tells the delegate that the menu needs updating, then validates the items when the menu
    /// enables them automatically.
    void update();

    Object* delegate() const { return m_delegate.lock().get(); }
    /// Not retained.
    void setDelegate(Object* delegate) { m_delegate = WeakRef<Object>(delegate); }

    // Performing.
    /// Sends the item's action through the application (nothing for a disabled item or one
    /// without an action); answers whether a receiver took it.
    bool performActionForItemAtIndex(int index);
    /// Looks for a visible item (in this menu or its submenus) whose key equivalent the key press
    /// is; the menu holding it is updated, and the item performed when it is enabled then.
    /// Answers whether one was performed.
    bool performKeyEquivalent(Event* event);

    // Showing.
    /// Runs an open menu and answers the chosen item, or null when the user chose none. `item` is
    /// the item to place at `location` (a pull-down gives none), in `view`'s coordinates (screen
    /// coordinates without a view).
    using TrackingHandler = std::function<MenuItem*(Menu& menu, MenuItem* positioningItem, Point location, View* view)>;
    /// Installs the handler that opens menus; an empty one goes back to the QMenu. Answers the
    /// one before.
    static TrackingHandler setTrackingHandler(TrackingHandler handler);
    /// Updates the menu, tells the delegate it opens, tracks it through the handler, tells the
    /// delegate it closed, and performs the chosen item. Answers whether an item was chosen.
    bool popUpMenuPositioningItem(MenuItem* item, Point location, View* view);
    /// The same, at the event's location in the view's window.
    static void popUpContextMenu(Menu* menu, Event* event, View* view);
    /// The item chosen the last time this menu was tracked, or null.
    MenuItem* highlightedItem() const;

    /// The Qt menu that shows this one; it validates the items as it is about to show.
    QMenu* qMenu();

    /// A new menu with the title, the automatic enabling and a copy of every item (submenus
    /// copied too); it has no delegate and no supermenu.
    Ref<Object> copy() const override;

protected:
    explicit Menu(const QString& title);
    ~Menu() override;

private:
    friend class MenuItem;
    void itemTriggered(MenuItem* item);
    void rebuildQMenu();
    void validateItem(MenuItem& item);
    MenuItem* trackAndPerform(MenuItem* positioningItem, Point location, View* view);

    QString m_title;
    std::vector<Ref<MenuItem>> m_items;
    Menu* m_supermenu = nullptr;
    bool m_autoenablesItems = true;
    WeakRef<Object> m_delegate;
    WeakRef<MenuItem> m_highlightedItem;
    std::unique_ptr<QMenu> m_qMenu;
};
