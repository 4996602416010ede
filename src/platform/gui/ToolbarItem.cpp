#include "ToolbarItem.h"

#include "Image.h"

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
