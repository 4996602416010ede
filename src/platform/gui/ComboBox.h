#pragma once

#include "ComboBoxCell.h"
#include "TextField.h"

namespace ComboBoxNotification {
extern const QString SelectionDidChange; // "NSComboBoxSelectionDidChangeNotification"
} // namespace ComboBoxNotification

/// A text field with a list of items: "moveDown:" and "moveUp:" select the next and the previous
/// item (posting the selection notice and sending the action), typed text completes to the first
/// matching item when the cell completes.
class ComboBox : public TextField {
    TV_OBJECT(ComboBox)
public:
    static Ref<ComboBox> create(const Rect& frame);
    explicit ComboBox(const Rect& frame);

    ComboBoxCell* comboBoxCell() const;
    int numberOfItems() const;
    void addItemWithObjectValue(Object* object);
    void insertItemWithObjectValue(Object* object, int index);
    void removeItemAtIndex(int index);
    void removeAllItems();
    Object* itemObjectValueAtIndex(int index) const;
    int indexOfItemWithObjectValue(Object* object) const;
    int indexOfSelectedItem() const;
    Object* objectValueOfSelectedItem() const;
    /// Selects the item, shows it, and posts the selection notice when the selection changed.
    void selectItemAtIndex(int index);
    bool completes() const;
    void setCompletes(bool completes);

    void moveDown(Object* sender);
    void moveUp(Object* sender);

protected:
    ~ComboBox() override = default;
    void textChangedByUser(const QString& text) override;
};
