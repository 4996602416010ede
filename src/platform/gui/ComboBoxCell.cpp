#include "ComboBoxCell.h"

#include "String.h"

TV_DEFINE_CLASS(ComboBoxCell, TextFieldCell)

Ref<ComboBoxCell> ComboBoxCell::create()
{
    return makeRef<ComboBoxCell>();
}

ComboBoxCell::ComboBoxCell() = default;

ComboBoxCell::ComboBoxCell(const ComboBoxCell& other)
    : TextFieldCell(other),
      m_items(other.m_items),
      m_selected(other.m_selected),
      m_visibleItems(other.m_visibleItems),
      m_completes(other.m_completes)
{
}

Ref<Object> ComboBoxCell::copy() const
{
    return Ref<Object>::adopt(new ComboBoxCell(*this));
}

void ComboBoxCell::addItemWithObjectValue(Object* object)
{
    if (object)
        m_items.push_back(Ref<Object>::retain(object));
}

void ComboBoxCell::addItemsWithObjectValues(const std::vector<Ref<Object>>& objects)
{
    for (const Ref<Object>& object : objects)
        addItemWithObjectValue(object.get());
}

void ComboBoxCell::insertItemWithObjectValue(Object* object, int index)
{
    if (!object)
        return;
    const int at = index < 0 ? 0 : std::min(index, numberOfItems());
    m_items.insert(m_items.begin() + at, Ref<Object>::retain(object));
    if (m_selected >= at)
        ++m_selected;
}

void ComboBoxCell::removeItemAtIndex(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    m_items.erase(m_items.begin() + index);
    if (m_selected == index)
        m_selected = -1;
    else if (m_selected > index)
        --m_selected;
}

void ComboBoxCell::removeItemWithObjectValue(Object* object)
{
    removeItemAtIndex(indexOfItemWithObjectValue(object));
}

void ComboBoxCell::removeAllItems()
{
    m_items.clear();
    m_selected = -1;
}

Object* ComboBoxCell::itemObjectValueAtIndex(int index) const
{
    if (index < 0 || index >= numberOfItems())
        return nullptr;
    return m_items[std::size_t(index)].get();
}

int ComboBoxCell::indexOfItemWithObjectValue(Object* object) const
{
    for (int i = 0; i < numberOfItems(); ++i)
        if (objectsEqual(m_items[std::size_t(i)].get(), object))
            return i;
    return -1;
}

void ComboBoxCell::selectItemAtIndex(int index)
{
    Object* item = itemObjectValueAtIndex(index);
    if (!item) {
        m_selected = -1;
        return;
    }
    TextFieldCell::setStringValue(item->description());
    m_selected = index;
}

void ComboBoxCell::deselectItemAtIndex(int index)
{
    if (index == m_selected)
        m_selected = -1;
}

void ComboBoxCell::selectItemWithObjectValue(Object* object)
{
    selectItemAtIndex(indexOfItemWithObjectValue(object));
}

QString ComboBoxCell::completedString(const QString& string) const
{
    if (string.isEmpty())
        return QString();
    for (const Ref<Object>& item : m_items) {
        const QString text = item->description();
        if (text.startsWith(string, Qt::CaseInsensitive))
            return text;
    }
    return QString();
}

void ComboBoxCell::setStringValue(const QString& value)
{
    TextFieldCell::setStringValue(value);
    // Text that is not the selected item's ends the selection.
    if (Object* selected = objectValueOfSelectedItem(); !selected || selected->description() != value)
        m_selected = -1;
}

Ref<Object> ComboBoxCell::accessibilityAttributeValue(const QString& attribute)
{
    if (attribute == AccessibilityAttribute::Role)
        return String::make(AccessibilityRole::ComboBox);
    return TextFieldCell::accessibilityAttributeValue(attribute);
}
