#include "KRCValidatingToolbarItem.h"

#include "KRCToolbarItemView.h"

#include "Menu.h"
#include "MenuItem.h"
#include "Toolbar.h"
#include "View.h"

#include <algorithm>

TV_DEFINE_CLASS(KRCValidatingToolbarItem, ToolbarItem)

Ref<KRCValidatingToolbarItem> KRCValidatingToolbarItem::create(const QString& itemIdentifier)
{
    return makeRef<KRCValidatingToolbarItem>(itemIdentifier);
}

void KRCValidatingToolbarItem::validate()
{
    ToolbarItem::validate();
    Toolbar* owner = toolbar();
    if (owner && owner->customizationPaletteIsRunning())
        return;
    auto* validating = dynamic_cast<KRCToolbarItemView*>(view());
    if (!validating)
        return;
    Ref<View> keepView = Ref<View>::retain(view());
    const bool wasEnabled = isEnabled();
    validating->update();
    const bool changed = wasEnabled != isEnabled();
    Ref<MenuItem> menuForm = Ref<MenuItem>::retain(menuFormRepresentation());
    bool clipped = false;
    if (owner) {
        const std::vector<ToolbarItem*> visible = owner->visibleItems();
        clipped = std::find(visible.begin(), visible.end(), this) == visible.end();
    }
    if ((owner && owner->displayMode() == ToolbarDisplayMode::LabelOnly) || changed || clipped) {
        if (clipped || isEnabled()) {
            if (validating->hasTextOnlyMenu())
                validating->addTextOnlyMenuToToolbarItem(this);
            menuForm = Ref<MenuItem>::retain(menuFormRepresentation());
        } else if (menuForm) {
            menuForm->setSubmenu(nullptr);
        }
        setMenuFormRepresentation(menuForm.get());
    }
    // The toolbar keeps no clipped-items indicator of its own: its overflow menu is made from
    // the items' menu forms when it opens, so nothing needs rebuilding here.
    if (menuForm)
        menuForm->setEnabled(isEnabled());
}
