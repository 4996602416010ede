#pragma once

// What the inspectors ask of plain pop-up buttons and combo boxes.

#include <QString>

class ButtonCell;
class ComboBox;
class MenuItem;
class PopUpButton;

/// The item with the tag, or null.
MenuItem* KRCPopUpButtonItemWithTag(const PopUpButton& popUp, int tag);
/// The selected item's tag, 0 with nothing selected.
int KRCPopUpButtonTagOfSelectedItem(const PopUpButton& popUp);

/// A null or empty string does nothing; otherwise it becomes the text and the list item of that
/// value is selected.
void KRCComboBoxSyncWithStringValue(ComboBox& comboBox, const QString& value);
/// −1 empties the text and deselects the selected item; an index of 0 or more selects that item
/// and shows its value; other negative values do nothing.
void KRCComboBoxSyncWithItemAtIndex(ComboBox& comboBox, int index);

/// Gives one button cell every setting of another: what it is, how it looks and highlights, its
/// state and what it sends.
void KRCCopyButtonCellSettings(const ButtonCell& from, ButtonCell& to);

/// What a picture-drawn cell takes over from the plain cell it replaces: its kind, pictures and
/// their position, title, font, target, action and key; it then changes only while pressed and
/// has no border, since it draws itself.
void KRCTakeOverButtonCell(const ButtonCell& from, ButtonCell& to);
