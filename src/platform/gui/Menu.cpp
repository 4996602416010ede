#include "Menu.h"

#include "Application.h"
#include "Event.h"
#include "MenuItem.h"
#include "Screen.h"
#include "UserInterfaceValidation.h"
#include "View.h"
#include "Window.h"

#include "Exception.h"
#include "NotificationCenter.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TV_DEFINE_CLASS(Menu, Object)

namespace MenuNotification {
const QString DidEndTracking = QStringLiteral("NSMenuDidEndTrackingNotification");
} // namespace MenuNotification

namespace {

Menu::TrackingHandler& menuTrackingHandler()
{
    static Menu::TrackingHandler handler;
    return handler;
}

// Menus being tracked right now. While one runs, a Qt action's trigger is the tracker's answer,
// not a choice to perform on its own.
int menuTrackingDepth = 0;

MenuItem* menuItemForAction(Menu& menu, const QAction* action)
{
    for (const Ref<MenuItem>& item : menu.itemArray()) {
        if (item->qAction() == action)
            return item.get();
        if (Menu* submenu = item->submenu()) {
            if (MenuItem* found = menuItemForAction(*submenu, action))
                return found;
        }
    }
    return nullptr;
}

QPoint menuGlobalPosition(Point location, View* view)
{
    if (view) {
        QWidget* widget = view->widget();
        const Rect bounds = view->bounds();
        const float x = location.x - bounds.origin.x;
        const float y = view->isFlipped() ? location.y - bounds.origin.y : bounds.origin.y + bounds.size.height - location.y;
        return widget->mapToGlobal(QPoint(qRound(x), qRound(y)));
    }
    const Rect screen = Screen::mainScreen() ? Screen::mainScreen()->frame() : Rect();
    return QPoint(qRound(location.x), qRound(screen.origin.y + screen.size.height - location.y));
}

// Runs the Qt menu; what it answers is the chosen item.
MenuItem* menuRunQMenu(Menu& menu, MenuItem* positioningItem, Point location, View* view)
{
    QAction* chosen = menu.qMenu()->exec(menuGlobalPosition(location, view), positioningItem ? positioningItem->qAction() : nullptr);
    return chosen ? menuItemForAction(menu, chosen) : nullptr;
}

} // namespace

Ref<Menu> Menu::create(const QString& title)
{
    return Ref<Menu>::adopt(new Menu(title));
}

Menu::Menu(const QString& title) : m_title(title.isNull() ? QStringLiteral("") : title)
{
}

Menu::~Menu()
{
    for (const Ref<MenuItem>& item : m_items) {
        item->setMenu(nullptr);
        if (Menu* submenu = item->submenu())
            submenu->m_supermenu = nullptr;
    }
}

void Menu::setTitle(const QString& title)
{
    m_title = title.isNull() ? QStringLiteral("") : title;
    if (m_qMenu)
        m_qMenu->setTitle(m_title);
}

MenuItem* Menu::itemAtIndex(int index) const
{
    return index >= 0 && std::size_t(index) < m_items.size() ? m_items[std::size_t(index)].get() : nullptr;
}

void Menu::addItem(MenuItem* item)
{
    insertItem(item, int(m_items.size()));
}

void Menu::insertItem(MenuItem* item, int index)
{
    if (!item)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("Menu insertItem: nil item"));
    if (item->menu())
        raiseException(ExceptionName::InternalInconsistency,
                       QStringLiteral("Item to be inserted into menu already is in another menu"));
    if (index < 0 || std::size_t(index) > m_items.size())
        raiseException(ExceptionName::Range, QStringLiteral("Menu insertItem: index %1 beyond bounds [0 .. %2]").arg(index).arg(m_items.size()));
    m_items.insert(m_items.begin() + index, Ref<MenuItem>::retain(item));
    item->setMenu(this);
    if (Menu* submenu = item->submenu())
        submenu->m_supermenu = this;
    rebuildQMenu();
}

MenuItem* Menu::addItemWithTitle(const QString& title, Selector action, const QString& keyEquivalent)
{
    return insertItemWithTitle(title, action, keyEquivalent, int(m_items.size()));
}

MenuItem* Menu::insertItemWithTitle(const QString& title, Selector action, const QString& keyEquivalent, int index)
{
    Ref<MenuItem> item = MenuItem::create(title, action, keyEquivalent);
    insertItem(item.get(), index);
    return item.get();
}

void Menu::removeItem(MenuItem* item)
{
    const int index = indexOfItem(item);
    if (index >= 0)
        removeItemAtIndex(index);
}

void Menu::removeItemAtIndex(int index)
{
    if (index < 0 || std::size_t(index) >= m_items.size())
        raiseException(ExceptionName::Range, QStringLiteral("Menu removeItemAtIndex: index %1 beyond bounds [0 .. %2)").arg(index).arg(m_items.size()));
    Ref<MenuItem> item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    item->setMenu(nullptr);
    if (Menu* submenu = item->submenu())
        submenu->m_supermenu = nullptr;
    rebuildQMenu();
}

void Menu::removeAllItems()
{
    while (!m_items.empty())
        removeItemAtIndex(int(m_items.size()) - 1);
}

void Menu::setSubmenu(Menu* submenu, MenuItem* item)
{
    if (item)
        item->setSubmenu(submenu);
}

namespace {

template <class Predicate>
int menuIndexWhere(const std::vector<Ref<MenuItem>>& items, Predicate predicate)
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (predicate(*items[i]))
            return int(i);
    }
    return -1;
}

} // namespace

int Menu::indexOfItem(const MenuItem* item) const
{
    return menuIndexWhere(m_items, [&](const MenuItem& candidate) { return &candidate == item; });
}

int Menu::indexOfItemWithTitle(const QString& title) const
{
    return menuIndexWhere(m_items, [&](const MenuItem& item) { return item.title() == title; });
}

int Menu::indexOfItemWithTag(int tag) const
{
    return menuIndexWhere(m_items, [&](const MenuItem& item) { return item.tag() == tag; });
}

int Menu::indexOfItemWithRepresentedObject(const Object* object) const
{
    return menuIndexWhere(m_items, [&](const MenuItem& item) { return objectsEqual(item.representedObject(), object); });
}

int Menu::indexOfItemWithTarget(const Object* target, Selector action) const
{
    return menuIndexWhere(m_items, [&](const MenuItem& item) {
        return item.target() == target && (action.isNull() || item.action() == action);
    });
}

int Menu::indexOfItemWithSubmenu(const Menu* submenu) const
{
    return menuIndexWhere(m_items, [&](const MenuItem& item) { return item.submenu() == submenu; });
}

MenuItem* Menu::itemWithTitle(const QString& title) const
{
    return itemAtIndex(indexOfItemWithTitle(title));
}

MenuItem* Menu::itemWithTag(int tag) const
{
    return itemAtIndex(indexOfItemWithTag(tag));
}

void Menu::update()
{
    Ref<Menu> keep = Ref<Menu>::retain(this);
    if (auto* delegate = dynamic_cast<MenuDelegate*>(this->delegate()))
        delegate->menuNeedsUpdate(this);
    if (!m_autoenablesItems)
        return;
    // Validation may change the menu; validate what was there when it began.
    const std::vector<Ref<MenuItem>> items = m_items;
    for (const Ref<MenuItem>& item : items)
        validateItem(*item);
}

void Menu::validateItem(MenuItem& item)
{
    if (item.isSeparatorItem())
        return;
    if (item.action().isNull()) {
        item.setEnabled(item.hasSubmenu());
        return;
    }
    Object* target = Application::shared()->targetForAction(item.action(), item.target(), &item);
    item.setEnabled(target && validateUserInterfaceItemWithTarget(target, &item));
}

bool Menu::performActionForItemAtIndex(int index)
{
    Ref<MenuItem> item = Ref<MenuItem>::retain(itemAtIndex(index));
    if (!item || !item->isEnabled() || item->action().isNull())
        return false;
    return Application::shared()->sendAction(item->action(), item->target(), item.get());
}

namespace {

// The menu, this one or one below it, with a visible item whose key equivalent the press is.
Menu* menuWithKeyEquivalent(Menu& menu, const Event& event)
{
    for (const Ref<MenuItem>& item : menu.itemArray()) {
        if (item->isHidden())
            continue;
        if (Menu* submenu = item->submenu()) {
            if (Menu* found = menuWithKeyEquivalent(*submenu, event))
                return found;
            continue;
        }
        if (item->matchesKeyEquivalent(event))
            return &menu;
    }
    return nullptr;
}

} // namespace

bool Menu::performKeyEquivalent(Event* event)
{
    if (!event || event->type() != EventType::KeyDown)
        return false;
    Ref<Menu> keep = Ref<Menu>::retain(this);
    // Most key presses are typing: only a menu that holds the key equivalent is validated.
    Menu* holder = menuWithKeyEquivalent(*this, *event);
    if (!holder)
        return false;
    Ref<Menu> keepHolder = Ref<Menu>::retain(holder);
    holder->update();
    const std::vector<Ref<MenuItem>> items = holder->m_items;
    for (const Ref<MenuItem>& item : items) {
        if (!item->isHidden() && !item->hasSubmenu() && item->isEnabled() && item->matchesKeyEquivalent(*event)) {
            holder->performActionForItemAtIndex(holder->indexOfItem(item.get()));
            return true;
        }
    }
    return false;
}

Menu::TrackingHandler Menu::setTrackingHandler(TrackingHandler handler)
{
    TrackingHandler previous = std::move(menuTrackingHandler());
    menuTrackingHandler() = std::move(handler);
    return previous;
}

MenuItem* Menu::trackAndPerform(MenuItem* positioningItem, Point location, View* view)
{
    Ref<Menu> keep = Ref<Menu>::retain(this);
    update();
    auto* delegate = dynamic_cast<MenuDelegate*>(this->delegate());
    if (delegate)
        delegate->menuWillOpen(this);
    MenuItem* chosen = nullptr;
    {
        ++menuTrackingDepth;
        struct DepthGuard {
            ~DepthGuard() { --menuTrackingDepth; }
        } guard;
        const TrackingHandler& handler = menuTrackingHandler();
        chosen = handler ? handler(*this, positioningItem, location, view) : menuRunQMenu(*this, positioningItem, location, view);
    }
    Ref<MenuItem> keepChosen = Ref<MenuItem>::retain(chosen);
    if ((delegate = dynamic_cast<MenuDelegate*>(this->delegate())))
        delegate->menuDidClose(this);
    m_highlightedItem = WeakRef<MenuItem>(chosen);
    NotificationCenter::defaultCenter().postNotificationName(MenuNotification::DidEndTracking, this);
    if (chosen && chosen->menu()) {
        Menu* owner = chosen->menu();
        // An item of a submenu is validated as its menu opens, which a tracker may not have done.
        if (owner != this && owner->autoenablesItems())
            owner->update();
        owner->performActionForItemAtIndex(owner->indexOfItem(chosen));
    }
    return chosen;
}

bool Menu::popUpMenuPositioningItem(MenuItem* item, Point location, View* view)
{
    return trackAndPerform(item, location, view) != nullptr;
}

void Menu::popUpContextMenu(Menu* menu, Event* event, View* view)
{
    if (!menu || !event)
        return;
    Point location = event->locationInWindow();
    if (view)
        location = view->convertPointFromView(location, nullptr);
    menu->trackAndPerform(nullptr, location, view);
}

MenuItem* Menu::highlightedItem() const
{
    return m_highlightedItem.lock().get();
}

void Menu::itemTriggered(MenuItem* item)
{
    if (menuTrackingDepth > 0)
        return;
    performActionForItemAtIndex(indexOfItem(item));
}

Ref<Object> Menu::copy() const
{
    Ref<Menu> menu = Menu::create(m_title);
    menu->m_autoenablesItems = m_autoenablesItems;
    for (const Ref<MenuItem>& item : m_items)
        menu->addItem(objectCast<MenuItem>(item->copy()).get());
    return menu;
}

QMenu* Menu::qMenu()
{
    if (!m_qMenu) {
        m_qMenu = std::make_unique<QMenu>();
        m_qMenu->setTitle(m_title);
        QObject::connect(m_qMenu.get(), &QMenu::aboutToShow, [this] { update(); });
        rebuildQMenu();
    }
    return m_qMenu.get();
}

void Menu::rebuildQMenu()
{
    if (!m_qMenu)
        return;
    m_qMenu->clear();
    for (const Ref<MenuItem>& item : m_items)
        m_qMenu->addAction(item->qAction());
}
