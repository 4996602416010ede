#include "ToolbarItem.h"

#include "Application.h"
#include "Image.h"
#include "MenuItem.h"
#include "Toolbar.h"
#include "View.h"

TV_DEFINE_CLASS(ToolbarItem, Object)

namespace ToolbarItemIdentifier {
const QString Separator = QStringLiteral("NSToolbarSeparatorItem");
const QString Space = QStringLiteral("NSToolbarSpaceItem");
const QString FlexibleSpace = QStringLiteral("NSToolbarFlexibleSpaceItem");
const QString ShowColors = QStringLiteral("NSToolbarShowColorsItem");
const QString ShowFonts = QStringLiteral("NSToolbarShowFontsItem");
const QString CustomizeToolbar = QStringLiteral("NSToolbarCustomizeToolbarItem");
const QString Print = QStringLiteral("NSToolbarPrintItem");
} // namespace ToolbarItemIdentifier

Ref<ToolbarItem> ToolbarItem::create(const QString& itemIdentifier)
{
    return makeRef<ToolbarItem>(itemIdentifier);
}

ToolbarItem::ToolbarItem(const QString& itemIdentifier) : m_identifier(itemIdentifier)
{
}

ToolbarItem::~ToolbarItem() = default;

Toolbar* ToolbarItem::toolbar() const
{
    return m_toolbar.lock().get();
}

void ToolbarItem::setToolbar(Toolbar* toolbar)
{
    m_toolbar = WeakRef<Toolbar>(toolbar);
}

void ToolbarItem::setView(View* view)
{
    m_view = Ref<View>::retain(view);
}

MenuItem* ToolbarItem::menuFormRepresentation()
{
    if (!m_menuForm) {
        m_menuForm = MenuItem::create(m_label, m_action, QString());
        m_menuForm->setTarget(target());
        m_menuForm->setTag(m_tag);
    }
    return m_menuForm.get();
}

void ToolbarItem::setMenuFormRepresentation(MenuItem* item)
{
    m_menuForm = Ref<MenuItem>::retain(item);
}

void ToolbarItem::validate()
{
    if (m_view || m_action.isNull())
        return;
    Application* application = Application::shared();
    Object* receiver = application ? application->targetForAction(m_action, target(), this) : nullptr;
    if (!receiver || !receiver->respondsToSelector(m_action)) {
        setEnabled(false);
        return;
    }
    if (receiver->respondsToSelector(ValidationSelector::ValidateToolbarItem)) {
        Ref<Object> keep = Ref<Object>::retain(receiver);
        setEnabled(validationAnswer(receiver->perform(ValidationSelector::ValidateToolbarItem, {Ref<Object>::retain(this)})));
        return;
    }
    setEnabled(validateUserInterfaceItemWithTarget(receiver, this));
}

void ToolbarItem::setImage(Image* image)
{
    m_image = Ref<Image>::retain(image);
}

Object* ToolbarItem::target() const
{
    return m_target.lock().get();
}

void ToolbarItem::setTarget(Object* target)
{
    m_target = WeakRef<Object>(target);
}
