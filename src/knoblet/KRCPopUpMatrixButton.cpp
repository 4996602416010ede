#include "KRCPopUpMatrixButton.h"

#include "KRCPopUpMatrixButtonCell.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "ImageDrawing.h"
#include "Menu.h"
#include "MenuItem.h"
#include "PopUpButtonCell.h"
#include "ToolbarItem.h"
#include "UserInterfaceValidation.h"

#include "Bundle.h"
#include "KRUImageAdditions.h"
#include "NotificationCenter.h"
#include "Notification.h"
#include "RunLoop.h"
#include "Timer.h"

#include <cmath>

TV_DEFINE_CLASS(KRCPopUpMatrixButton, Button)

Ref<Image> KRCScaledPictureForFrame(Image* picture, Size frame, Image* cached)
{
    if (!picture)
        return nullptr;
    const Size size = picture->size();
    if (size.width <= frame.width && size.height <= frame.height)
        return nullptr;
    if (size.width <= 0 || size.height <= 0)
        return nullptr;
    const float scale = std::min(frame.width / size.width, frame.height / size.height);
    const Size scaled{size.width * scale, size.height * scale};
    if (cached && cached->size() == scaled)
        return Ref<Image>::retain(cached);
    Ref<Image> copy = Image::make(picture->bitmap());
    copy->setScalesWhenResized(true);
    copy->setSize(scaled);
    return copy;
}

Ref<KRCPopUpMatrixButton> KRCPopUpMatrixButton::create(const Rect& frame)
{
    return makeRef<KRCPopUpMatrixButton>(frame);
}

KRCPopUpMatrixButton::KRCPopUpMatrixButton(const Rect& frame)
    : Button(frame, KRCPopUpMatrixButtonCell::create())
    , m_fullSize(frame.size)
{
    m_disclosureGlyph = Ref<Image>::retain(defaultDisclosureGlyph());
    setMenuWindowCanBecomeKey(true);
    setImagePosition(ImagePosition::ImageLeft);
    setTitle(QString());
    m_cellWillPopUpToken = NotificationCenter::defaultCenter().addObserver(
        PopUpButtonNotification::CellWillPopUp, nullptr, [this](Notification& notification) { cellWillPopUp(notification); });
}

KRCPopUpMatrixButton::~KRCPopUpMatrixButton()
{
    if (m_actionTimer)
        m_actionTimer->invalidate();
}

Image* KRCPopUpMatrixButton::defaultDisclosureGlyph()
{
    static Ref<Image> glyph = imageNamedInBundle(QStringLiteral("pulldown_arrow_small"),
                                                 Bundle::forClass(KRCPopUpMatrixButton::staticClass()).get());
    return glyph.get();
}

KRCIconPopUp* KRCPopUpMatrixButton::iconPopUp()
{
    if (!m_popUp)
        m_popUp = KRCIconPopUp::create(m_menuWindowCanBecomeKey);
    return m_popUp.get();
}

void KRCPopUpMatrixButton::setMenuWindowCanBecomeKey(bool canBecomeKey)
{
    if (canBecomeKey == m_menuWindowCanBecomeKey)
        return;
    m_menuWindowCanBecomeKey = canBecomeKey;
    if (!m_popUp)
        return;
    Ref<KRCIconPopUp> old = m_popUp;
    Ref<KRCIconPopUp> made = KRCIconPopUp::create(canBecomeKey);
    made->setItemSize(old->itemSize());
    made->setItemSpacing(old->itemSpacing());
    made->setNumberOfItemsPerRow(old->numberOfItemsPerRow());
    made->setItems(old->itemArray());
    made->selectItemAtIndex(old->indexOfSelectedItem());
    m_popUp = made;
}

void KRCPopUpMatrixButton::setDisclosureGlyph(Image* glyph)
{
    m_disclosureGlyph = Ref<Image>::retain(glyph);
    setNeedsDisplay(true);
}

Point KRCPopUpMatrixButton::disclosureGlyphPosition() const
{
    if (!m_disclosureGlyph)
        return Point{};
    const Rect box = bounds();
    Point at{box.minX() + box.width() - m_disclosureGlyph->size().width, box.minY() + box.height()};
    if (m_controlSize == 0)
        at.y -= 2;
    else
        at.x -= 1;
    return Point{std::round(at.x), std::round(at.y)};
}

void KRCPopUpMatrixButton::setImage(Image* image)
{
    if (image == m_originalImage.get())
        return;
    m_originalImage = Ref<Image>::retain(image);
    m_scaledImage = nullptr;
    Button::setImage(image);
}

void KRCShowPictureScaledToFrame(Button& button, Image* picture, Ref<Image>& scaled)
{
    // Set through the base class: the buttons' own setters keep the picture as they were given it.
    if (!picture) {
        button.setImage(nullptr);
        return;
    }
    scaled = KRCScaledPictureForFrame(picture, button.frame().size, scaled.get());
    button.setImage(scaled ? scaled.get() : picture);
}

void KRCPopUpMatrixButton::updateImage()
{
    KRCShowPictureScaledToFrame(*this, m_originalImage.get(), m_scaledImage);
}

void KRCPopUpMatrixButton::setFrameSize(Size size)
{
    if (size == frame().size)
        return;
    Button::setFrameSize(size);
    updateImage();
}

void KRCPopUpMatrixButton::setControlSize(unsigned size)
{
    if (size == m_controlSize)
        return;
    m_controlSize = size;
    const bool regular = size == 0;
    setFrameSize(Size{frame().width(), regular ? 32.0f : 24.0f});
    if (ToolbarItem* item = toolbarItem()) {
        const Size limit = regular ? m_fullSize : Size{m_fullSize.width * 0.82f, 24};
        item->setMinSize(limit);
        item->setMaxSize(limit);
    }
}

ToolbarItem* KRCPopUpMatrixButton::toolbarItem() const
{
    return m_toolbarItem.lock().get();
}

void KRCPopUpMatrixButton::setToolbarItem(ToolbarItem* item)
{
    m_toolbarItem = WeakRef<ToolbarItem>(item);
}

QString KRCPopUpMatrixButton::accessibilityTitle() const
{
    auto* c = objectCast<KRCPopUpMatrixButtonCell>(cell());
    return c ? c->accessibilityTitle() : QString();
}

void KRCPopUpMatrixButton::setAccessibilityTitle(const QString& title)
{
    if (auto* c = objectCast<KRCPopUpMatrixButtonCell>(cell()))
        c->setAccessibilityTitle(title);
}

void KRCPopUpMatrixButton::setLastMouseDownEvent(Event* event)
{
    m_lastMouseDownEvent = Ref<Event>::retain(event);
}

int KRCPopUpMatrixButton::tag() const
{
    return m_popUp ? m_popUp->tagOfSelectedItem() : 0;
}

void KRCPopUpMatrixButton::update()
{
    Ref<KRCPopUpMatrixButton> keep = Ref<KRCPopUpMatrixButton>::retain(this);
    ToolbarItem* item = toolbarItem();
    bool enabled = false;
    const Selector selector = action();
    if (!selector.isNull()) {
        Application* application = Application::shared();
        Object* receiver = application ? application->targetForAction(selector, target(), this) : nullptr;
        if (receiver && receiver->respondsToSelector(selector)) {
            enabled = true;
            Object* asked = item ? static_cast<Object*>(item) : nullptr;
            if (item && receiver->respondsToSelector(ValidationSelector::ValidateToolbarItem))
                enabled = validationAnswer(receiver->perform(ValidationSelector::ValidateToolbarItem, {Ref<Object>::retain(asked)}));
            else if (item && receiver->respondsToSelector(ValidationSelector::ValidateUserInterfaceItem))
                enabled = validationAnswer(receiver->perform(ValidationSelector::ValidateUserInterfaceItem, {Ref<Object>::retain(asked)}));
        }
    } else {
        for (const Ref<MenuItem>& menuItem : iconPopUp()->itemArray())
            if (menuItem->isEnabled()) {
                enabled = true;
                break;
            }
    }
    if (item)
        item->setEnabled(enabled);
    else
        setEnabled(enabled);
}

void KRCPopUpMatrixButton::addTextOnlyMenuToToolbarItem(ToolbarItem* item)
{
    if (!item)
        return;
    Ref<Menu> menu = iconPopUp()->textVersionOfMenu(target(), action());
    if (auto* delegateObject = dynamic_cast<Object*>(m_delegate))
        menu->setDelegate(delegateObject);
    Ref<MenuItem> form = MenuItem::create(item->label());
    form->setSubmenu(menu.get());
    item->setMenuFormRepresentation(form.get());
}

void KRCPopUpMatrixButton::cellWillPopUp(Notification& notification)
{
    auto* popUpCell = objectCast<PopUpButtonCell>(notification.sender());
    ToolbarItem* item = toolbarItem();
    if (!popUpCell || !item || !m_delegate)
        return;
    MenuItem* form = item->menuFormRepresentation();
    Menu* submenu = form ? form->submenu() : nullptr;
    if (submenu && popUpCell->menu() == submenu)
        m_delegate->popUpButtonWillActivate(this, submenu);
}

void KRCPopUpMatrixButton::drawRect(const Rect& dirtyRect)
{
    Button::drawRect(dirtyRect);
    if (!m_disclosureGlyph)
        return;
    compositeImageToPoint(*m_disclosureGlyph, disclosureGlyphPosition(), {}, CompositingOperation::SourceOver,
                          isEnabled() ? 1.0f : 0.5f);
}

void KRCPopUpMatrixButton::mouseDown(Event* event)
{
    if (!event || !isEnabled())
        return;
    if (!mouseInRect(convertPointFromView(event->locationInWindow(), nullptr), bounds()))
        return;
    Ref<KRCPopUpMatrixButton> keep = Ref<KRCPopUpMatrixButton>::retain(this);
    setLastMouseDownEvent(event);
    highlight(true);
    if (m_delegate)
        m_delegate->popUpButtonWillActivate(this, nullptr);
    const int chosen = iconPopUp()->popUpWithEvent(event, this);
    if (chosen >= 0) {
        // The action waits until the pop-up has flashed the choice and faded.
        WeakRef<KRCPopUpMatrixButton> weak(this);
        m_actionTimer = RunLoop::current().performAfterDelay([weak] {
            if (Ref<KRCPopUpMatrixButton> button = weak.lock()) {
                button->m_actionTimer = nullptr;
                button->sendActionNow();
            }
        }, kActionDelay);
    }
    highlight(false);
}

void KRCPopUpMatrixButton::mouseUp(Event*)
{
    highlight(false);
}

void KRCPopUpMatrixButton::sendActionNow()
{
    if (Application* application = Application::shared())
        application->sendAction(action(), target(), this);
}
