#include "KRCColorWell.h"

#include "Application.h"
#include "ColorPanel.h"
#include "ColorPasteboard.h"
#include "DraggingSource.h"
#include "FontPanel.h"
#include "Window.h"

#include "Color.h"
#include "NotificationCenter.h"
#include "Pasteboard.h"
#include "WeakRef.h"

TV_DEFINE_CLASS(KRCColorWell, ColorWell)

const QString KRCColorWellActivationNotification = QStringLiteral("KRCColorWellActivationNotification");

namespace {

struct KRCColorWellShared {
    WeakRef<KRCColorWell> active;
    std::int8_t counter = 0;
};

KRCColorWellShared& krcColorWellShared()
{
    static KRCColorWellShared shared;
    return shared;
}

void krcColorWellCountUp()
{
    std::int8_t& counter = krcColorWellShared().counter;
    if (counter < INT8_MAX)
        ++counter;
}

void krcColorWellCountDown()
{
    std::int8_t& counter = krcColorWellShared().counter;
    if (counter > 0)
        --counter;
}

bool krcFontPanelIsKey()
{
    Application* application = Application::existing();
    Window* key = application ? application->keyWindow() : nullptr;
    return key && FontPanel::sharedExists() && key == FontPanel::shared();
}

// Runs work with the well's target taken away, so that whatever the work sends goes nowhere.
template <class Work>
void krcWithoutTarget(KRCColorWell& well, Work work)
{
    Ref<Object> target = Ref<Object>::retain(well.target());
    well.setTarget(nullptr);
    work();
    well.setTarget(target.get());
}

} // namespace

Ref<KRCColorWell> KRCColorWell::create(const Rect& frame)
{
    return makeRef<KRCColorWell>(frame);
}

KRCColorWell::~KRCColorWell() = default;

bool KRCColorWell::colorWellIsActive()
{
    return krcColorWellShared().counter > 0;
}

void KRCColorWell::setColorWellIsActive(bool active)
{
    if (active)
        krcColorWellCountUp();
    else
        krcColorWellCountDown();
}

KRCColorWell* KRCColorWell::activeColorWell()
{
    return krcColorWellShared().active.lock().get();
}

std::int8_t KRCColorWell::activationCount()
{
    return krcColorWellShared().counter;
}

void KRCColorWell::setColor(Color* color)
{
    if (!color)
        return;
    Ref<Color> taken = Ref<Color>::retain(color);
    if (m_prohibitAlpha && color->alphaComponent() != 1)
        taken = color->withAlphaComponent(1);
    if (isActive()) {
        krcWithoutTarget(*this, [&] { ColorWell::setColor(taken.get()); });
        return;
    }
    if (this->color() && this->color()->isEqual(taken.get()))
        return;
    ColorWell::setColor(taken.get());
}

void KRCColorWell::activate(bool exclusive)
{
    Ref<KRCColorWell> keep = Ref<KRCColorWell>::retain(this);
    krcColorWellCountUp();
    ColorPanel* panel = ColorPanel::shared();
    panel->setAction(Selector());
    panel->setTarget(this);
    if (krcFontPanelIsKey()) {
        if (Window* main = Application::shared()->mainWindow())
            main->makeKeyAndOrderFront(nullptr);
    }
    krcWithoutTarget(*this, [&] { ColorWell::activate(exclusive); });
    if (exclusive)
        krcColorWellShared().counter = 1;
    panel->setShowsAlpha(!m_prohibitAlpha);
    krcColorWellShared().active = WeakRef<KRCColorWell>(this);
    NotificationCenter::defaultCenter().postNotificationName(KRCColorWellActivationNotification, this);
}

void KRCColorWell::deactivate()
{
    if (!isActive())
        return;
    Ref<KRCColorWell> keep = Ref<KRCColorWell>::retain(this);
    // Only the well activated last is forgotten: another well still active stays what it is.
    if (krcColorWellShared().active.lock().get() == this)
        krcColorWellShared().active = WeakRef<KRCColorWell>();
    krcColorWellCountDown();
    ColorPanel* panel = ColorPanel::shared();
    panel->setTarget(nullptr);
    panel->setAction(Selector());
    if (m_prohibitAlpha)
        panel->setShowsAlpha(true);
    ColorWell::deactivate();
    NotificationCenter::defaultCenter().postNotificationName(KRCColorWellActivationNotification, this);
}

unsigned KRCColorWell::draggingEntered(const DraggingInfo& info)
{
    if (!isEnabled() || !info.pasteboard.get())
        return DragOperation::None;
    if (info.pasteboard.get()->availableTypeFromArray({PasteboardType::Color}).isNull())
        return DragOperation::None;
    return DragOperation::Copy;
}

bool KRCColorWell::performDragOperation(const DraggingInfo& info)
{
    if (!isEnabled() || !info.pasteboard.get())
        return false;
    Ref<Color> dropped = colorFromPasteboard(*info.pasteboard.get());
    if (!dropped || (color() && color()->isEqual(dropped.get())))
        return false;
    Ref<KRCColorWell> keep = Ref<KRCColorWell>::retain(this);
    setColor(dropped.get());
    sendAction(action(), target());
    return true;
}

void KRCColorPanelOrderFront(ColorPanel& panel, Object* sender)
{
    if (krcFontPanelIsKey()) {
        if (KRCColorWell* well = KRCColorWell::activeColorWell())
            well->deactivate();
    }
    panel.orderFront(sender);
}
