#pragma once

#include "TextFieldCell.h"

#include <vector>

/// The cell of a combo box: a text field's cell with a list of items to choose from.
class ComboBoxCell : public TextFieldCell {
    TV_OBJECT(ComboBoxCell)
public:
    static Ref<ComboBoxCell> create();
    ComboBoxCell();

    Ref<Object> copy() const override;

    const std::vector<Ref<Object>>& objectValues() const noexcept { return m_items; }
    int numberOfItems() const noexcept { return int(m_items.size()); }
    void addItemWithObjectValue(Object* object);
    void addItemsWithObjectValues(const std::vector<Ref<Object>>& objects);
    /// At the index, or at the end when the index is past it.
    void insertItemWithObjectValue(Object* object, int index);
    void removeItemAtIndex(int index);
    void removeItemWithObjectValue(Object* object);
    void removeAllItems();
    /// Null outside the list.
    Object* itemObjectValueAtIndex(int index) const;
    /// The first item equal to the object, or -1.
    int indexOfItemWithObjectValue(Object* object) const;
    /// -1 when none is selected; editing the text drops the selection.
    int indexOfSelectedItem() const noexcept { return m_selected; }
    Object* objectValueOfSelectedItem() const { return itemObjectValueAtIndex(m_selected); }
    /// Selects the item and shows it as the text; -1 (or an index outside the list) deselects.
    void selectItemAtIndex(int index);
    void deselectItemAtIndex(int index);
    void selectItemWithObjectValue(Object* object);
    int numberOfVisibleItems() const noexcept { return m_visibleItems; }
    void setNumberOfVisibleItems(int count) { m_visibleItems = count < 1 ? 1 : count; }
    bool completes() const noexcept { return m_completes; }
    void setCompletes(bool completes) { m_completes = completes; }
    /// The first item whose text begins with the string (any case), or a null string.
    QString completedString(const QString& string) const;

    void setStringValue(const QString& value) override;

    /// Accessibility: a combo box, with its text as the value.
    Ref<Object> accessibilityAttributeValue(const QString& attribute) override;

protected:
    ComboBoxCell(const ComboBoxCell& other);
    ~ComboBoxCell() override = default;

private:
    std::vector<Ref<Object>> m_items;
    int m_selected = -1;
    int m_visibleItems = 5;
    bool m_completes = false;
};
