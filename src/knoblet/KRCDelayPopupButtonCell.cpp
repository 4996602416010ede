#include "KRCDelayPopupButtonCell.h"

#include "KRCPopUpButtonAdditions.h"

#include "Application.h"
#include "Event.h"
#include "Menu.h"
#include "PopUpButtonCell.h"

#include "Font.h"
#include "RunLoop.h"

#include <QDeadlineTimer>

TV_DEFINE_CLASS(KRCDelayPopupButtonCell, ButtonCell)

Ref<KRCDelayPopupButtonCell> KRCDelayPopupButtonCell::createImageCell(Image* image)
{
    return createImageCell(image, false, kDefaultDelay, nullptr, false, nullptr);
}

Ref<KRCDelayPopupButtonCell> KRCDelayPopupButtonCell::createImageCell(Image* image, bool pullsDown, float delay,
    Menu* delayMenu, bool smallMenuFont, const ButtonCell* oldCell)
{
    Ref<KRCDelayPopupButtonCell> cell = makeRef<KRCDelayPopupButtonCell>(image);
    cell->m_pullsDown = pullsDown;
    cell->m_delay = delay;
    cell->m_delayMenu = Ref<Menu>::retain(delayMenu);
    cell->m_useSmallMenuFont = smallMenuFont;
    if (oldCell) {
        cell->setTarget(oldCell->target());
        cell->setAction(oldCell->action());
        cell->setAlternateImage(oldCell->alternateImage());
        KRCCopyButtonCellSettings(*oldCell, *cell);
    }
    return cell;
}

KRCDelayPopupButtonCell::KRCDelayPopupButtonCell(Image* image)
    : ButtonCell(image)
{
}

Ref<Object> KRCDelayPopupButtonCell::copy() const
{
    return Ref<Object>::adopt(new KRCDelayPopupButtonCell(*this));
}

void KRCDelayPopupButtonCell::setDelayMenu(Menu* menu)
{
    m_delayMenu = Ref<Menu>::retain(menu);
}

bool KRCDelayPopupButtonCell::trackMouse(Event* event, const Rect& cellFrame, View* controlView, bool)
{
    Ref<KRCDelayPopupButtonCell> keep = Ref<KRCDelayPopupButtonCell>::retain(this);
    Application* application = Application::shared();
    // The press's own time, on the clock of the periodic events.
    const double start = event && event->timestamp() > 0 ? event->timestamp() : Event::currentTimestamp();
    m_popUpRan = false;
    application->startPeriodicEvents(0, 0.01);
    const std::uint32_t mask = EventMask::LeftMouseUp | EventMask::LeftMouseDragged | EventMask::Periodic;
    while (!m_popUpRan) {
        Ref<Event> next = application->nextEventMatchingMask(mask, QDeadlineTimer(QDeadlineTimer::Forever), RunLoopMode::EventTracking, true);
        if (!next)
            break;
        if (next->type() == EventType::LeftMouseDragged) {
            runPopUp(cellFrame, controlView, next.get());
        } else if (next->type() == EventType::Periodic) {
            if (next->timestamp() - start > m_delay)
                runPopUp(cellFrame, controlView, next.get());
        } else {
            application->sendAction(action(), target(), controlView);
            break;
        }
    }
    application->stopPeriodicEvents();
    return true;
}

void KRCDelayPopupButtonCell::runPopUp(const Rect& cellFrame, View* controlView, Event* latest)
{
    Ref<PopUpButtonCell> shower = PopUpButtonCell::create(QString(), m_pullsDown);
    if (m_delayMenu)
        shower->setMenu(m_delayMenu.get());
    if (m_useSmallMenuFont)
        shower->setFont(Font::systemFont(10).get());
    Application* application = Application::shared();
    Event* current = application->currentEvent();
    shower->trackMouse(current ? current : latest, cellFrame, controlView, false);
    m_popUpRan = true;
}
