#include "ComboBox.h"

#include "NotificationCenter.h"

TV_DEFINE_CLASS(ComboBox, TextField)

namespace ComboBoxNotification {
const QString SelectionDidChange = QStringLiteral("NSComboBoxSelectionDidChangeNotification");
} // namespace ComboBoxNotification

namespace {

[[maybe_unused]] const bool comboBoxActions = [] {
    Responder::addActionMethod<ComboBox>("moveDown:", &ComboBox::moveDown);
    Responder::addActionMethod<ComboBox>("moveUp:", &ComboBox::moveUp);
    return true;
}();

} // namespace

Ref<ComboBox> ComboBox::create(const Rect& frame)
{
    return makeRef<ComboBox>(frame);
}

ComboBox::ComboBox(const Rect& frame) : TextField(frame, ComboBoxCell::create())
{
}

ComboBoxCell* ComboBox::comboBoxCell() const
{
    return objectCast<ComboBoxCell>(cell());
}

int ComboBox::numberOfItems() const
{
    ComboBoxCell* c = comboBoxCell();
    return c ? c->numberOfItems() : 0;
}

void ComboBox::addItemWithObjectValue(Object* object)
{
    if (ComboBoxCell* c = comboBoxCell())
        c->addItemWithObjectValue(object);
}

void ComboBox::insertItemWithObjectValue(Object* object, int index)
{
    if (ComboBoxCell* c = comboBoxCell())
        c->insertItemWithObjectValue(object, index);
}

void ComboBox::removeItemAtIndex(int index)
{
    if (ComboBoxCell* c = comboBoxCell())
        c->removeItemAtIndex(index);
}

void ComboBox::removeAllItems()
{
    if (ComboBoxCell* c = comboBoxCell())
        c->removeAllItems();
}

Object* ComboBox::itemObjectValueAtIndex(int index) const
{
    ComboBoxCell* c = comboBoxCell();
    return c ? c->itemObjectValueAtIndex(index) : nullptr;
}

int ComboBox::indexOfItemWithObjectValue(Object* object) const
{
    ComboBoxCell* c = comboBoxCell();
    return c ? c->indexOfItemWithObjectValue(object) : -1;
}

int ComboBox::indexOfSelectedItem() const
{
    ComboBoxCell* c = comboBoxCell();
    return c ? c->indexOfSelectedItem() : -1;
}

Object* ComboBox::objectValueOfSelectedItem() const
{
    ComboBoxCell* c = comboBoxCell();
    return c ? c->objectValueOfSelectedItem() : nullptr;
}

void ComboBox::selectItemAtIndex(int index)
{
    ComboBoxCell* c = comboBoxCell();
    if (!c)
        return;
    const int before = c->indexOfSelectedItem();
    c->selectItemAtIndex(index);
    setNeedsDisplay(true);
    if (c->indexOfSelectedItem() != before)
        NotificationCenter::defaultCenter().postNotificationName(ComboBoxNotification::SelectionDidChange, this);
}

bool ComboBox::completes() const
{
    ComboBoxCell* c = comboBoxCell();
    return c && c->completes();
}

void ComboBox::setCompletes(bool completes)
{
    if (ComboBoxCell* c = comboBoxCell())
        c->setCompletes(completes);
}

void ComboBox::moveDown(Object* sender)
{
    const int count = numberOfItems();
    if (count == 0)
        return;
    const int next = std::min(indexOfSelectedItem() + 1, count - 1);
    if (next == indexOfSelectedItem())
        return;
    selectItemAtIndex(next);
    sendAction(action(), target());
}

void ComboBox::moveUp(Object* sender)
{
    const int selected = indexOfSelectedItem();
    if (selected <= 0)
        return;
    selectItemAtIndex(selected - 1);
    sendAction(action(), target());
}

void ComboBox::textChangedByUser(const QString& text)
{
    ComboBoxCell* c = comboBoxCell();
    // Typing at the end completes to the first item that begins with what was typed.
    if (c && c->completes() && text.size() > stringValue().size()) {
        const QString completed = c->completedString(text);
        if (!completed.isNull()) {
            TextField::textChangedByUser(text + completed.mid(text.size()));
            return;
        }
    }
    TextField::textChangedByUser(text);
}
