#include "KRCPopUpButtonAdditions.h"

#include "ButtonCell.h"
#include "ComboBox.h"
#include "ComboBoxCell.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PopUpButton.h"

#include "String.h"

MenuItem* KRCPopUpButtonItemWithTag(const PopUpButton& popUp, int tag)
{
    const int index = popUp.indexOfItemWithTag(tag);
    return index < 0 ? nullptr : popUp.itemAtIndex(index);
}

int KRCPopUpButtonTagOfSelectedItem(const PopUpButton& popUp)
{
    MenuItem* item = popUp.selectedItem();
    return item ? item->tag() : 0;
}

void KRCComboBoxSyncWithStringValue(ComboBox& comboBox, const QString& value)
{
    if (value.isEmpty())
        return;
    comboBox.setStringValue(value);
    if (ComboBoxCell* cell = comboBox.comboBoxCell())
        cell->selectItemWithObjectValue(String::make(value).get());
}

void KRCComboBoxSyncWithItemAtIndex(ComboBox& comboBox, int index)
{
    if (index == -1) {
        comboBox.setStringValue(QString());
        const int selected = comboBox.indexOfSelectedItem();
        if (selected >= 0)
            if (ComboBoxCell* cell = comboBox.comboBoxCell())
                cell->deselectItemAtIndex(selected);
        return;
    }
    if (index < 0)
        return;
    comboBox.selectItemAtIndex(index);
    if (Object* value = comboBox.itemObjectValueAtIndex(index))
        comboBox.setObjectValue(value);
}

void KRCCopyButtonCellSettings(const ButtonCell& from, ButtonCell& to)
{
    to.setType(from.type());
    to.setButtonType(from.buttonType());
    to.setHighlightsBy(from.highlightsBy());
    to.setShowsStateBy(from.showsStateBy());
    to.setBordered(from.isBordered());
    to.setBezelStyle(from.bezelStyle());
    to.setTransparent(from.isTransparent());
    to.setImagePosition(from.imagePosition());
    to.setImageDimsWhenDisabled(from.imageDimsWhenDisabled());
    to.setEnabled(from.isEnabled());
    to.setState(from.state());
    to.setTag(from.tag());
    to.setFont(from.font());
    to.setControlSize(from.controlSize());
    to.setKeyEquivalent(from.keyEquivalent());
    to.setKeyEquivalentModifierMask(from.keyEquivalentModifierMask());
}

void KRCTakeOverButtonCell(const ButtonCell& from, ButtonCell& to)
{
    to.setType(from.type());
    to.setImagePosition(from.imagePosition());
    to.setImage(from.image());
    to.setAlternateImage(from.alternateImage());
    to.setTitle(from.title());
    to.setFont(from.font());
    to.setTarget(from.target());
    to.setAction(from.action());
    to.setKeyEquivalent(from.keyEquivalent());
    to.setButtonType(ButtonType::MomentaryChange);
    to.setBordered(false);
}
