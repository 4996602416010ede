#include "KRCImagePopUpButton.h"

#include "KRCImagePopUpButtonCell.h"
#include "KRCPopUpMatrixButton.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "MenuItem.h"
#include "PopUpButtonCell.h"
#include "ToolbarItem.h"
#include "UserInterfaceValidation.h"
#include "Window.h"

#include "AssertionHandler.h"
#include "AttributedString.h"
#include "Bundle.h"
#include "Font.h"
#include "KRUImageAdditions.h"
#include "Notification.h"
#include "NotificationCenter.h"

#include <cmath>

TV_DEFINE_CLASS(KRCImagePopUpButton, Button)

namespace {

const Selector kImagePopUpItemAction("privateInternalMenuAction:");

[[maybe_unused]] const bool imagePopUpButtonActions = [] {
    Responder::addActionMethod<KRCImagePopUpButton>("privateInternalMenuAction:", &KRCImagePopUpButton::privateInternalMenuAction);
    return true;
}();

void imagePopUpForgetCellTargets(Menu& menu, const Object* cell)
{
    for (const Ref<MenuItem>& item : menu.itemArray()) {
        if (item->target() == cell)
            item->setTarget(nullptr);
        if (Menu* submenu = item->submenu())
            imagePopUpForgetCellTargets(*submenu, cell);
    }
}

} // namespace

Ref<KRCImagePopUpButton> KRCImagePopUpButton::create(const Rect& frame)
{
    return makeRef<KRCImagePopUpButton>(frame);
}

KRCImagePopUpButton::KRCImagePopUpButton(const Rect& frame)
    : Button(frame, KRCImagePopUpButtonCell::create())
    , m_fullSize(frame.size)
{
    imageCell()->setDisclosureGlyph(
        imageNamedInBundle(QStringLiteral("pulldown_arrow_small"), Bundle::forClass(KRCImagePopUpButton::staticClass()).get()).get());
    setBordered(false);
    setButtonType(ButtonType::MomentaryChange);
    setImagePosition(ImagePosition::ImageLeft);
    setTitle(QString());
    Ref<Menu> menu = Menu::create();
    menu->setAutoenablesItems(false);
    setMenu(menu.get());
    addSpecialFirstItem();
    m_cellWillPopUpToken = NotificationCenter::defaultCenter().addObserver(
        PopUpButtonNotification::CellWillPopUp, nullptr, [this](Notification& notification) { cellWillPopUp(notification); });
    m_windowWillCloseToken = NotificationCenter::defaultCenter().addObserver(
        WindowNotification::WillClose, nullptr, [this](Notification& notification) {
            if (notification.sender() && notification.sender() == window())
                setToolbarItem(nullptr);
        });
}

KRCImagePopUpButton::~KRCImagePopUpButton()
{
    if (m_menu && m_popUpButtonCell)
        imagePopUpForgetCellTargets(*m_menu, m_popUpButtonCell.get());
}

KRCImagePopUpButtonCell* KRCImagePopUpButton::imageCell() const
{
    return objectCast<KRCImagePopUpButtonCell>(cell());
}

void KRCImagePopUpButton::addSpecialFirstItem()
{
    Ref<MenuItem> first = MenuItem::create(QString(), Selector(), QString());
    first->setTag(-1);
    m_menu->insertItem(first.get(), 0);
}

// The menu.

void KRCImagePopUpButton::setMenu(Menu* menu)
{
    m_menu = Ref<Menu>::retain(menu);
    if (m_menu) {
        Object* delegate = m_menuDelegate.lock().get();
        m_menu->setDelegate(delegate ? delegate : this);
    }
    if (ToolbarItem* item = toolbarItem())
        addTextOnlyMenuToToolbarItem(item);
}

Object* KRCImagePopUpButton::menuDelegate() const
{
    return m_menuDelegate.lock().get();
}

void KRCImagePopUpButton::setMenuDelegate(Object* delegate)
{
    if (delegate == m_menuDelegate.lock().get())
        return;
    m_menuDelegate = WeakRef<Object>(delegate);
    setMenu(m_menu.get());
}

MenuItem* KRCImagePopUpButton::addItemWithTitle(const QString& title, Image* image)
{
    Ref<MenuItem> item = MenuItem::create(title, kImagePopUpItemAction, QString());
    item->setTarget(this);
    item->setImage(image);
    if (image && title.isEmpty()) {
        // The menu shows the picture alone; the title is for the text-only form and for readers.
        item->setAttributedTitle(AttributedString::make(QString(QChar(0x200B))).get());
        const QString name = image->name();
        item->setTitle(name.isEmpty() ? QString() : name.split(QLatin1Char('_')).last());
    }
    m_menu->addItem(item.get());
    return item.get();
}

MenuItem* KRCImagePopUpButton::addSeparatorItem()
{
    Ref<MenuItem> separator = MenuItem::separatorItem();
    separator->setTag(-1);
    m_menu->addItem(separator.get());
    return separator.get();
}

void KRCImagePopUpButton::removeAllItems()
{
    m_menu->removeAllItems();
    addSpecialFirstItem();
    selectItem(nullptr);
}

void KRCImagePopUpButton::selectItem(MenuItem* item)
{
    m_selectedItem = WeakRef<MenuItem>(item);
    if (item)
        setImage(item->image());
}

void KRCImagePopUpButton::selectItemWithTag(int tag)
{
    selectItem(m_menu->itemWithTag(tag));
}

void KRCImagePopUpButton::selectItemWithTitle(const QString& title)
{
    selectItem(m_menu->itemWithTitle(title));
}

MenuItem* KRCImagePopUpButton::selectedItem() const
{
    return m_selectedItem.lock().get();
}

int KRCImagePopUpButton::tagOfSelectedItem() const
{
    MenuItem* item = selectedItem();
    return item ? item->tag() : -1;
}

void KRCImagePopUpButton::privateInternalMenuAction(Object* sender)
{
    if (auto* item = objectCast<MenuItem>(sender))
        m_selectedItem = WeakRef<MenuItem>(item);
    sendOwnAction();
}

void KRCImagePopUpButton::sendOwnAction()
{
    Object* target = this->target();
    const Selector selector = action();
    if (target && !selector.isNull() && !target->respondsToSelector(selector))
        AssertionHandler::currentHandler().handleFailureInMethod(
            Selector("privateInternalMenuAction:"), this, QStringLiteral(__FILE__), __LINE__,
            QStringLiteral("target %1 does not respond to selector %2").arg(target->description(), selector.name()));
    Ref<KRCImagePopUpButton> keep = Ref<KRCImagePopUpButton>::retain(this);
    if (Application* application = Application::shared())
        application->sendAction(selector, target, this);
}

// The picture.

void KRCImagePopUpButton::setImage(Image* image)
{
    if (image && image == m_originalImage.get())
        return;
    m_originalImage = Ref<Image>::retain(image);
    m_scaledImage = nullptr;
    updateImage();
}

void KRCImagePopUpButton::updateImage()
{
    KRCShowPictureScaledToFrame(*this, m_originalImage.get(), m_scaledImage);
}

void KRCImagePopUpButton::setFrameSize(Size size)
{
    if (size == frame().size)
        return;
    Button::setFrameSize(size);
    updateImage();
}

Image* KRCImagePopUpButton::disclosureGlyph() const
{
    return imageCell() ? imageCell()->disclosureGlyph() : nullptr;
}

void KRCImagePopUpButton::setDisclosureGlyph(Image* glyph)
{
    if (KRCImagePopUpButtonCell* c = imageCell())
        c->setDisclosureGlyph(glyph);
    setNeedsDisplay(true);
}

QString KRCImagePopUpButton::accessibilityTitle() const
{
    return imageCell() ? imageCell()->accessibilityTitle() : QString();
}

void KRCImagePopUpButton::setAccessibilityTitle(const QString& title)
{
    if (KRCImagePopUpButtonCell* c = imageCell())
        c->setAccessibilityTitle(title);
}

void KRCImagePopUpButton::setControlSize(unsigned size)
{
    m_controlSize = size;
    const bool regular = size == 0;
    setFrameSize(Size{frame().width(), regular ? 32.0f : 24.0f});
    if (ToolbarItem* item = toolbarItem()) {
        const Size limit = regular ? m_fullSize : Size{m_fullSize.width * 0.82f, 24};
        item->setMinSize(limit);
        item->setMaxSize(limit);
    }
    Control::setControlSize(regular ? ControlSize::Regular : ControlSize::Small);
}

// The toolbar.

ToolbarItem* KRCImagePopUpButton::toolbarItem() const
{
    return m_toolbarItem.lock().get();
}

void KRCImagePopUpButton::setToolbarItem(ToolbarItem* item)
{
    m_toolbarItem = WeakRef<ToolbarItem>(item);
}

void KRCImagePopUpButton::update()
{
    Ref<KRCImagePopUpButton> keep = Ref<KRCImagePopUpButton>::retain(this);
    ToolbarItem* item = toolbarItem();
    bool enabled = false;
    const Selector selector = action();
    if (!selector.isNull()) {
        Application* application = Application::shared();
        Object* receiver = application ? application->targetForAction(selector, target(), this) : nullptr;
        if (receiver && receiver->respondsToSelector(selector)) {
            enabled = true;
            if (item && receiver->respondsToSelector(ValidationSelector::ValidateToolbarItem))
                enabled = validationAnswer(receiver->perform(ValidationSelector::ValidateToolbarItem, {Ref<Object>::retain(item)}));
            else if (item && receiver->respondsToSelector(ValidationSelector::ValidateUserInterfaceItem))
                enabled = validationAnswer(receiver->perform(ValidationSelector::ValidateUserInterfaceItem, {Ref<Object>::retain(item)}));
        }
    } else {
        m_menu->update();
        const std::vector<Ref<MenuItem>>& items = m_menu->itemArray();
        for (std::size_t i = 1; i < items.size(); ++i)
            if (items[i]->isEnabled()) {
                enabled = true;
                break;
            }
    }
    if (item)
        item->setEnabled(enabled);
    else
        setEnabled(enabled);
}

void KRCImagePopUpButton::addTextOnlyMenuToToolbarItem(ToolbarItem* item)
{
    if (!item || !m_menu)
        return;
    Ref<Menu> copy = objectCast<Menu>(m_menu->copy());
    if (!copy)
        return;
    if (copy->numberOfItems() > 0)
        copy->removeItemAtIndex(0);
    copy->setDelegate(m_menu->delegate());
    Ref<MenuItem> form = MenuItem::create(item->label());
    form->setSubmenu(copy.get());
    item->setMenuFormRepresentation(form.get());
}

void KRCImagePopUpButton::cellWillPopUp(Notification& notification)
{
    if (!m_delegate)
        return;
    auto* popUpCell = objectCast<PopUpButtonCell>(notification.sender());
    if (!popUpCell || !popUpCell->menu())
        return;
    Menu* shown = popUpCell->menu();
    ToolbarItem* item = toolbarItem();
    MenuItem* form = item ? item->menuFormRepresentation() : nullptr;
    if (shown == m_menu.get() || (form && form->submenu() == shown))
        m_delegate->popUpButtonWillActivate(this, shown);
}

// Pressing.

void KRCImagePopUpButton::runPopUp(Event* event)
{
    Ref<KRCImagePopUpButton> keep = Ref<KRCImagePopUpButton>::retain(this);
    if (!m_popUpButtonCell)
        m_popUpButtonCell = PopUpButtonCell::create(QString(), true);
    m_popUpButtonCell->setMenu(m_menu.get());
    m_popUpButtonCell->setFont(Font::systemFont(11).get());
    m_popUpButtonCell->trackMouse(event, bounds(), this, true);
    highlight(false);
    m_popUpRan = true;
}

void KRCImagePopUpButton::performClick(Object*)
{
    Application* application = Application::shared();
    runPopUp(application ? application->currentEvent() : nullptr);
}

void KRCImagePopUpButton::mouseDown(Event* event)
{
    if (!event || !isEnabled())
        return;
    if (!mouseInRect(convertPointFromView(event->locationInWindow(), nullptr), bounds()))
        return;
    highlight(true);
    m_initialClick = event->locationInWindow();
    m_popUpRan = false;
    runPopUp(event);
}

void KRCImagePopUpButton::mouseDragged(Event* event)
{
    if (m_popUpRan || !isEnabled() || !event)
        return;
    const Point at = event->locationInWindow();
    if (std::fabs(at.x - m_initialClick.x) > 2 || std::fabs(at.y - m_initialClick.y) > 2)
        runPopUp(event);
}

void KRCImagePopUpButton::mouseUp(Event*)
{
    if (m_popUpRan || !isEnabled())
        return;
    Ref<KRCImagePopUpButton> keep = Ref<KRCImagePopUpButton>::retain(this);
    setState(state() == 0 ? 1 : 0);
    if (state() == 1)
        highlight(true);
    setNeedsDisplay(true);
    sendOwnAction();
}
