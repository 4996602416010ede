#include "MenuItem.h"

#include "Event.h"
#include "Image.h"
#include "Menu.h"

#include "AttributedString.h"
#include "Exception.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>

TV_DEFINE_CLASS(MenuItem, Object)

namespace {

// The modifiers that tell key equivalents apart; caps lock and the numeric pad do not.
constexpr unsigned menuItemKeyModifiers = ModifierFlag::Command | ModifierFlag::Option | ModifierFlag::Control | ModifierFlag::Shift;

QKeySequence menuItemKeySequence(const QString& key, unsigned modifiers)
{
    if (key.isEmpty())
        return QKeySequence();
    // Qt's Control is the command key and Meta the control key, as the input filter maps them.
    QString text;
    if (modifiers & ModifierFlag::Command)
        text += QStringLiteral("Ctrl+");
    if (modifiers & ModifierFlag::Control)
        text += QStringLiteral("Meta+");
    if (modifiers & ModifierFlag::Option)
        text += QStringLiteral("Alt+");
    if ((modifiers & ModifierFlag::Shift) || (key.size() == 1 && key.at(0).isUpper()))
        text += QStringLiteral("Shift+");
    return QKeySequence(text + key.toUpper(), QKeySequence::PortableText);
}

} // namespace

Ref<MenuItem> MenuItem::create(const QString& title, Selector action, const QString& keyEquivalent)
{
    return Ref<MenuItem>::adopt(new MenuItem(title, action, keyEquivalent, false));
}

Ref<MenuItem> MenuItem::separatorItem()
{
    Ref<MenuItem> item = Ref<MenuItem>::adopt(new MenuItem(QString(), Selector(), QString(), true));
    item->m_enabled = false;
    return item;
}

MenuItem::MenuItem(const QString& title, Selector action, const QString& keyEquivalent, bool separator)
    : m_title(title.isNull() ? QStringLiteral("") : title), m_separator(separator), m_keyEquivalent(keyEquivalent.isNull() ? QStringLiteral("") : keyEquivalent),
      m_keyEquivalentModifiers(ModifierFlag::Command), m_action(action)
{
}

MenuItem::~MenuItem()
{
    if (m_submenu)
        m_submenu->m_supermenu = nullptr;
}

void MenuItem::setTitle(const QString& title)
{
    m_title = title.isNull() ? QStringLiteral("") : title;
    syncAction();
}

void MenuItem::setAttributedTitle(AttributedString* title)
{
    m_attributedTitle = Ref<AttributedString>::retain(title);
    syncAction();
}

Image* MenuItem::image() const
{
    return m_image.get();
}

void MenuItem::setImage(Image* image)
{
    m_image = Ref<Image>::retain(image);
    syncAction();
}

void MenuItem::setState(int state)
{
    // A pop-up button sets every item's state as it draws; only a change reaches the Qt action.
    const int normalized = state > 0 ? 1 : state;
    if (m_state == normalized)
        return;
    m_state = normalized;
    syncAction();
}

void MenuItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    syncAction();
}

void MenuItem::setHidden(bool hidden)
{
    m_hidden = hidden;
    syncAction();
}

bool MenuItem::isHiddenOrHasHiddenAncestor() const
{
    if (m_hidden)
        return true;
    for (Menu* menu = m_menu; menu && menu->supermenu(); menu = menu->supermenu()) {
        Menu* super = menu->supermenu();
        int index = super->indexOfItemWithSubmenu(menu);
        if (index >= 0 && super->itemAtIndex(index)->isHidden())
            return true;
    }
    return false;
}

void MenuItem::setKeyEquivalent(const QString& key)
{
    m_keyEquivalent = key.isNull() ? QStringLiteral("") : key;
    syncAction();
}

void MenuItem::setKeyEquivalentModifierMask(unsigned mask)
{
    m_keyEquivalentModifiers = mask & ModifierFlag::DeviceIndependentMask;
    syncAction();
}

bool MenuItem::matchesKeyEquivalent(const Event& event) const
{
    if (m_keyEquivalent.isEmpty() || m_separator)
        return false;
    if (event.charactersIgnoringModifiers() != m_keyEquivalent)
        return false;
    const unsigned pressed = event.modifierFlags() & menuItemKeyModifiers;
    // The characters already tell a shifted key, so shift counts only where the mask asks for it.
    const unsigned wanted = m_keyEquivalentModifiers & menuItemKeyModifiers;
    if (wanted & ModifierFlag::Shift)
        return pressed == wanted;
    return (pressed & ~ModifierFlag::Shift) == wanted;
}

Menu* MenuItem::submenu() const
{
    return m_submenu.get();
}

void MenuItem::setSubmenu(Menu* submenu)
{
    if (submenu == m_submenu.get())
        return;
    if (submenu && submenu->supermenu())
        raiseException(ExceptionName::InvalidArgument,
                       QStringLiteral("Can't assign submenu to menu item %1 because submenu already has a supermenu").arg(m_title));
    if (m_submenu)
        m_submenu->m_supermenu = nullptr;
    m_submenu = Ref<Menu>::retain(submenu);
    if (m_submenu)
        m_submenu->m_supermenu = m_menu;
    syncAction();
}

Ref<Object> MenuItem::copy() const
{
    Ref<MenuItem> item = Ref<MenuItem>::adopt(new MenuItem(m_title, m_action, m_keyEquivalent, m_separator));
    item->m_attributedTitle = m_attributedTitle;
    item->m_image = m_image;
    item->m_tag = m_tag;
    item->m_representedObject = m_representedObject;
    item->m_state = m_state;
    item->m_enabled = m_enabled;
    item->m_hidden = m_hidden;
    item->m_keyEquivalentModifiers = m_keyEquivalentModifiers;
    item->m_target = m_target;
    if (m_submenu)
        item->setSubmenu(objectCast<Menu>(m_submenu->copy()).get());
    return item;
}

QAction* MenuItem::qAction()
{
    if (!m_qAction) {
        m_qAction = std::make_unique<QAction>();
        m_qAction->setShortcutContext(Qt::WidgetShortcut);
        QObject::connect(m_qAction.get(), &QAction::triggered, [this] {
            if (m_menu)
                m_menu->itemTriggered(this);
        });
        syncAction();
    }
    return m_qAction.get();
}

void MenuItem::syncAction()
{
    if (!m_qAction)
        return;
    QAction& action = *m_qAction;
    action.setSeparator(m_separator);
    action.setText(m_attributedTitle ? m_attributedTitle->string() : m_title);
    action.setIcon(m_image ? QIcon(QPixmap::fromImage(m_image->bitmap())) : QIcon());
    action.setCheckable(m_state != 0);
    action.setChecked(m_state == 1);
    action.setEnabled(m_enabled);
    action.setVisible(!m_hidden);
    action.setShortcut(menuItemKeySequence(m_keyEquivalent, m_keyEquivalentModifiers));
    action.setMenu(m_submenu ? m_submenu->qMenu() : nullptr);
}
