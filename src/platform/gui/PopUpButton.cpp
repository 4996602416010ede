#include "PopUpButton.h"

#include "Menu.h"

#include "NotificationCenter.h"

TV_DEFINE_CLASS(PopUpButton, Button)

Ref<PopUpButton> PopUpButton::create(const Rect& frame, bool pullsDown)
{
    return makeRef<PopUpButton>(frame, pullsDown);
}

PopUpButton::PopUpButton(const Rect& frame, bool pullsDown) : Button(frame, PopUpButtonCell::create(QString(), pullsDown))
{
}

PopUpButtonCell* PopUpButton::popUpCell() const
{
    return static_cast<PopUpButtonCell*>(cell());
}

// Everything below is the cell's.
Menu* PopUpButton::menu() const { return popUpCell()->menu(); }
void PopUpButton::setMenu(Menu* menu) { popUpCell()->setMenu(menu); setNeedsDisplay(true); }
bool PopUpButton::pullsDown() const { return popUpCell()->pullsDown(); }
void PopUpButton::setPullsDown(bool pullsDown) { popUpCell()->setPullsDown(pullsDown); setNeedsDisplay(true); }
bool PopUpButton::autoenablesItems() const { return popUpCell()->autoenablesItems(); }
void PopUpButton::setAutoenablesItems(bool autoenables) { popUpCell()->setAutoenablesItems(autoenables); }
void PopUpButton::addItemWithTitle(const QString& title) { popUpCell()->addItemWithTitle(title); setNeedsDisplay(true); }
void PopUpButton::addItemsWithTitles(const QStringList& titles) { popUpCell()->addItemsWithTitles(titles); setNeedsDisplay(true); }
void PopUpButton::insertItemWithTitle(const QString& title, int index) { popUpCell()->insertItemWithTitle(title, index); setNeedsDisplay(true); }
void PopUpButton::removeItemWithTitle(const QString& title) { popUpCell()->removeItemWithTitle(title); setNeedsDisplay(true); }
void PopUpButton::removeItemAtIndex(int index) { popUpCell()->removeItemAtIndex(index); setNeedsDisplay(true); }
void PopUpButton::removeAllItems() { popUpCell()->removeAllItems(); setNeedsDisplay(true); }
std::size_t PopUpButton::numberOfItems() const { return popUpCell()->numberOfItems(); }
MenuItem* PopUpButton::itemAtIndex(int index) const { return popUpCell()->itemAtIndex(index); }
MenuItem* PopUpButton::itemWithTitle(const QString& title) const { return popUpCell()->itemWithTitle(title); }
MenuItem* PopUpButton::lastItem() const { return popUpCell()->lastItem(); }
QStringList PopUpButton::itemTitles() const { return popUpCell()->itemTitles(); }
QString PopUpButton::itemTitleAtIndex(int index) const { return popUpCell()->itemTitleAtIndex(index); }
int PopUpButton::indexOfItem(const MenuItem* item) const { return popUpCell()->indexOfItem(item); }
int PopUpButton::indexOfItemWithTitle(const QString& title) const { return popUpCell()->indexOfItemWithTitle(title); }
int PopUpButton::indexOfItemWithTag(int tag) const { return popUpCell()->indexOfItemWithTag(tag); }
int PopUpButton::indexOfItemWithRepresentedObject(const Object* object) const { return popUpCell()->indexOfItemWithRepresentedObject(object); }
MenuItem* PopUpButton::selectedItem() const { return popUpCell()->selectedItem(); }
int PopUpButton::indexOfSelectedItem() const { return popUpCell()->indexOfSelectedItem(); }
void PopUpButton::selectItem(MenuItem* item) { popUpCell()->selectItem(item); setNeedsDisplay(true); }
void PopUpButton::selectItemAtIndex(int index) { popUpCell()->selectItemAtIndex(index); setNeedsDisplay(true); }
bool PopUpButton::selectItemWithTitle(const QString& title) { setNeedsDisplay(true); return popUpCell()->selectItemWithTitle(title); }
bool PopUpButton::selectItemWithTag(int tag) { setNeedsDisplay(true); return popUpCell()->selectItemWithTag(tag); }
QString PopUpButton::titleOfSelectedItem() const { return popUpCell()->titleOfSelectedItem(); }
void PopUpButton::synchronizeTitleAndSelectedItem() { popUpCell()->synchronizeTitleAndSelectedItem(); setNeedsDisplay(true); }

void PopUpButton::willPopUp()
{
    NotificationCenter::defaultCenter().postNotificationName(PopUpButtonNotification::WillPopUp, this);
}

void PopUpButton::performClick(Object*)
{
    if (!popUpCell()->isEnabled())
        return;
    Ref<PopUpButton> keep = Ref<PopUpButton>::retain(this);
    willPopUp();
    popUpCell()->performClickWithFrame(bounds(), this);
    setNeedsDisplay(true);
}

void PopUpButton::mouseDown(Event* event)
{
    if (!event || !popUpCell()->isEnabled())
        return;
    Ref<PopUpButton> keep = Ref<PopUpButton>::retain(this);
    willPopUp();
    Button::mouseDown(event);
    setNeedsDisplay(true);
}
