#include "PopUpButtonCell.h"

#include "Menu.h"
#include "MenuItem.h"
#include "View.h"

#include "NotificationCenter.h"

#include <algorithm>

TV_DEFINE_CLASS(PopUpButtonCell, ButtonCell)

namespace PopUpButtonNotification {
const QString CellWillPopUp = QStringLiteral("NSPopUpButtonCellWillPopUpNotification");
const QString WillPopUp = QStringLiteral("NSPopUpButtonWillPopUpNotification");
} // namespace PopUpButtonNotification

namespace {

const Selector popUpItemActionSelector("_popUpItemAction:");

// Gives every item without an action or a submenu, here and in the submenus, the cell's choice
// action, so that choosing it selects it and sends the cell's action.
void popUpCellPrepareItems(Menu& menu, Object* cell)
{
    for (const Ref<MenuItem>& item : menu.itemArray()) {
        if (Menu* submenu = item->submenu()) {
            popUpCellPrepareItems(*submenu, cell);
            continue;
        }
        if (item->action().isNull() && !item->isSeparatorItem()) {
            item->setTarget(cell);
            item->setAction(popUpItemActionSelector);
        }
    }
}

void popUpCellForgetItems(Menu& menu, const Object* cell)
{
    for (const Ref<MenuItem>& item : menu.itemArray()) {
        if (item->target() == cell)
            item->setTarget(nullptr);
        if (Menu* submenu = item->submenu())
            popUpCellForgetItems(*submenu, cell);
    }
}

} // namespace

class PopUpButtonCellActions {
public:
    static void popUpItemAction(PopUpButtonCell& cell, Object* sender) { cell.popUpItemAction(sender); }
};

namespace {

[[maybe_unused]] const bool popUpButtonCellActions = [] {
    PopUpButtonCell::staticClass().addMethod(popUpItemActionSelector, [](Object& self, const Arguments& arguments) -> Ref<Object> {
        PopUpButtonCellActions::popUpItemAction(static_cast<PopUpButtonCell&>(self), arguments.empty() ? nullptr : arguments.front().get());
        return nullptr;
    });
    return true;
}();

} // namespace

Ref<PopUpButtonCell> PopUpButtonCell::create(const QString& title, bool pullsDown)
{
    return Ref<PopUpButtonCell>::adopt(new PopUpButtonCell(title, pullsDown));
}

PopUpButtonCell::PopUpButtonCell(const QString& title, bool pullsDown) : ButtonCell(QString()), m_menu(Menu::create()), m_pullsDown(pullsDown)
{
    if (!title.isEmpty()) {
        addItemWithTitle(title);
        selectItemAtIndex(0);
    }
    synchronizeTitleAndSelectedItem();
}

// A copy shares the menu, whose items go on sending to the cell that made them.
PopUpButtonCell::PopUpButtonCell(const PopUpButtonCell& other)
    : ButtonCell(other), m_menu(other.m_menu), m_pullsDown(other.m_pullsDown),
      m_altersStateOfSelectedItem(other.m_altersStateOfSelectedItem), m_selectedIndex(other.m_selectedIndex)
{
}

PopUpButtonCell::~PopUpButtonCell()
{
    // Items keep a weak target; one that pointed here would find nothing, but clearing it says so.
    if (m_menu)
        popUpCellForgetItems(*m_menu, this);
}

Ref<Object> PopUpButtonCell::copy() const
{
    return Ref<Object>::adopt(new PopUpButtonCell(*this));
}

Menu* PopUpButtonCell::menu() const
{
    return m_menu.get();
}

void PopUpButtonCell::setMenu(Menu* menu)
{
    m_menu = menu ? Ref<Menu>::retain(menu) : Menu::create();
    popUpCellPrepareItems(*m_menu, this);
    m_selectedIndex = m_menu->numberOfItems() > 0 ? 0 : -1;
    synchronizeTitleAndSelectedItem();
}

void PopUpButtonCell::setPullsDown(bool pullsDown)
{
    m_pullsDown = pullsDown;
    synchronizeTitleAndSelectedItem();
}

bool PopUpButtonCell::autoenablesItems() const
{
    return m_menu->autoenablesItems();
}

void PopUpButtonCell::setAutoenablesItems(bool autoenables)
{
    m_menu->setAutoenablesItems(autoenables);
}

void PopUpButtonCell::setAltersStateOfSelectedItem(bool alters)
{
    m_altersStateOfSelectedItem = alters;
    synchronizeTitleAndSelectedItem();
}

void PopUpButtonCell::addItemWithTitle(const QString& title)
{
    insertItemWithTitle(title, int(m_menu->numberOfItems()));
}

void PopUpButtonCell::addItemsWithTitles(const QStringList& titles)
{
    for (const QString& title : titles)
        addItemWithTitle(title);
}

void PopUpButtonCell::insertItemWithTitle(const QString& title, int index)
{
    Ref<MenuItem> selected = Ref<MenuItem>::retain(selectedItem());
    // Titles are unique in a pop-up button: an item of the same title moves.
    const int existing = m_menu->indexOfItemWithTitle(title);
    if (existing >= 0) {
        m_menu->removeItemAtIndex(existing);
        if (existing < index)
            --index;
    }
    index = std::clamp(index, 0, int(m_menu->numberOfItems()));
    m_menu->insertItemWithTitle(title, popUpItemActionSelector, QString(), index)->setTarget(this);
    m_selectedIndex = selected ? m_menu->indexOfItem(selected.get()) : (m_menu->numberOfItems() == 1 && !m_pullsDown ? 0 : -1);
    synchronizeTitleAndSelectedItem();
}

void PopUpButtonCell::removeItemWithTitle(const QString& title)
{
    const int index = m_menu->indexOfItemWithTitle(title);
    if (index >= 0)
        removeItemAtIndex(index);
}

void PopUpButtonCell::removeItemAtIndex(int index)
{
    Ref<MenuItem> selected = Ref<MenuItem>::retain(selectedItem());
    m_menu->removeItemAtIndex(index);
    m_selectedIndex = selected ? m_menu->indexOfItem(selected.get()) : -1;
    if (m_selectedIndex < 0 && m_menu->numberOfItems() > 0)
        m_selectedIndex = 0;
    synchronizeTitleAndSelectedItem();
}

void PopUpButtonCell::removeAllItems()
{
    m_menu->removeAllItems();
    m_selectedIndex = -1;
    synchronizeTitleAndSelectedItem();
}

std::size_t PopUpButtonCell::numberOfItems() const
{
    return m_menu->numberOfItems();
}

MenuItem* PopUpButtonCell::itemAtIndex(int index) const
{
    return m_menu->itemAtIndex(index);
}

MenuItem* PopUpButtonCell::itemWithTitle(const QString& title) const
{
    return m_menu->itemWithTitle(title);
}

MenuItem* PopUpButtonCell::lastItem() const
{
    return m_menu->itemAtIndex(int(m_menu->numberOfItems()) - 1);
}

QStringList PopUpButtonCell::itemTitles() const
{
    QStringList titles;
    for (const Ref<MenuItem>& item : m_menu->itemArray())
        titles << item->title();
    return titles;
}

QString PopUpButtonCell::itemTitleAtIndex(int index) const
{
    MenuItem* item = itemAtIndex(index);
    return item ? item->title() : QString();
}

int PopUpButtonCell::indexOfItem(const MenuItem* item) const
{
    return m_menu->indexOfItem(item);
}

int PopUpButtonCell::indexOfItemWithTitle(const QString& title) const
{
    return m_menu->indexOfItemWithTitle(title);
}

int PopUpButtonCell::indexOfItemWithTag(int tag) const
{
    return m_menu->indexOfItemWithTag(tag);
}

int PopUpButtonCell::indexOfItemWithRepresentedObject(const Object* object) const
{
    return m_menu->indexOfItemWithRepresentedObject(object);
}

MenuItem* PopUpButtonCell::selectedItem() const
{
    return m_menu->itemAtIndex(m_selectedIndex);
}

int PopUpButtonCell::indexOfSelectedItem() const
{
    return selectedItem() ? m_selectedIndex : -1;
}

void PopUpButtonCell::selectItem(MenuItem* item)
{
    selectItemAtIndex(item ? m_menu->indexOfItem(item) : -1);
}

void PopUpButtonCell::selectItemAtIndex(int index)
{
    m_selectedIndex = m_menu->itemAtIndex(index) ? index : -1;
    synchronizeTitleAndSelectedItem();
}

bool PopUpButtonCell::selectItemWithTitle(const QString& title)
{
    const int index = m_menu->indexOfItemWithTitle(title);
    if (index < 0)
        return false;
    selectItemAtIndex(index);
    return true;
}

bool PopUpButtonCell::selectItemWithTag(int tag)
{
    const int index = m_menu->indexOfItemWithTag(tag);
    if (index < 0)
        return false;
    selectItemAtIndex(index);
    return true;
}

QString PopUpButtonCell::titleOfSelectedItem() const
{
    MenuItem* item = selectedItem();
    return item ? item->title() : QString();
}

void PopUpButtonCell::setTitle(const QString& title)
{
    if (m_pullsDown) {
        if (MenuItem* first = m_menu->itemAtIndex(0))
            first->setTitle(title);
        else
            m_menu->addItemWithTitle(title);
        synchronizeTitleAndSelectedItem();
        return;
    }
    if (!selectItemWithTitle(title)) {
        addItemWithTitle(title);
        selectItemWithTitle(title);
    }
}

void PopUpButtonCell::synchronizeTitleAndSelectedItem()
{
    MenuItem* shown = m_pullsDown ? m_menu->itemAtIndex(0) : selectedItem();
    if (m_altersStateOfSelectedItem && !m_pullsDown) {
        for (const Ref<MenuItem>& item : m_menu->itemArray())
            item->setState(item.get() == shown ? 1 : 0);
    }
    ButtonCell::setTitle(shown ? shown->title() : QString());
    // A pull-down shows its title only; a pop-up list shows the chosen item's picture too.
    Image* picture = shown && !m_pullsDown ? shown->image() : nullptr;
    if (!m_pullsDown && picture != image())
        ButtonCell::setImage(picture);
}

void PopUpButtonCell::drawWithFrame(const Rect& cellFrame, View* controlView)
{
    synchronizeTitleAndSelectedItem();
    ButtonCell::drawWithFrame(cellFrame, controlView);
}

void PopUpButtonCell::openMenu(const Rect& cellFrame, View* controlView)
{
    Ref<PopUpButtonCell> keep = Ref<PopUpButtonCell>::retain(this);
    setControlView(controlView);
    NotificationCenter::defaultCenter().postNotificationName(PopUpButtonNotification::CellWillPopUp, this);
    // Observers of the notice may have given the cell a new menu or new items.
    popUpCellPrepareItems(*m_menu, this);
    // A pop-up list puts the selected item over the cell; a pull-down opens below the cell.
    MenuItem* positioning = m_pullsDown ? nullptr : selectedItem();
    Point location = cellFrame.origin;
    if (m_pullsDown) {
        const bool flipped = controlView && controlView->isFlipped();
        location.y = flipped ? cellFrame.origin.y + cellFrame.size.height : cellFrame.origin.y;
    }
    m_menu->popUpMenuPositioningItem(positioning, location, controlView);
    synchronizeTitleAndSelectedItem();
}

bool PopUpButtonCell::trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool)
{
    if (!event || !isEnabled())
        return true;
    openMenu(cellFrame, controlView);
    return true;
}

void PopUpButtonCell::performClickWithFrame(const Rect& frame, View* controlView)
{
    if (isEnabled())
        openMenu(frame, controlView);
}

void PopUpButtonCell::attachPopUp(const Rect& cellFrame, View* controlView)
{
    openMenu(cellFrame, controlView);
}

void PopUpButtonCell::popUpItemAction(Object* sender)
{
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item)
        return;
    // An item of a submenu selects the top item that holds it.
    MenuItem* top = item;
    while (top->menu() && top->menu() != m_menu.get()) {
        Menu* super = top->menu()->supermenu();
        top = super ? super->itemAtIndex(super->indexOfItemWithSubmenu(top->menu())) : nullptr;
        if (!top)
            return;
    }
    if (top->menu() != m_menu.get())
        return;
    selectItem(top);
    sendActionFromCell(controlView());
}
