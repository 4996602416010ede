#include "KRWPFrameRep.h"

#include "KRWPContainer.h"
#include "KRWPController.h"
#include "KRWPFrame.h"
#include "KRWPLayoutManager.h"
#include "KRWPSelection.h"
#include "KRWPStorage.h"

#include "KRRCanvas.h"
#include "KRRUtility.h"

#include "KRUAssert.h"
#include "KRUDropInfo.h"

#include "Application.h"
#include "BezierPath.h"
#include "BezierPathDrawing.h"
#include "Color.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "NotificationCenter.h"
#include "Responder.h"
#include "RunLoop.h"
#include "View.h"
#include "Window.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRWPFrameRep, Object)

Ref<KRWPFrameRep> KRWPFrameRep::create(KRWPFrame* frame)
{
    return Ref<KRWPFrameRep>::adopt(new KRWPFrameRep(frame));
}

KRWPFrameRep::KRWPFrameRep(KRWPFrame* frame) : m_frame(Ref<KRWPFrame>::retain(frame)) {}

KRWPFrameRep::~KRWPFrameRep()
{
    pStopObserving();
    if (m_frame && m_frame->renderingRep() == this)
        m_frame->setRenderingRep(nullptr);
}

std::uint32_t KRWPFrameRep::drawingFlags() const
{
    switch (m_drawingMode) {
    case 1:
        return KRWPContainer::DrawBackgrounds;
    case 2:
        return KRWPContainer::DrawText;
    default:
        return KRWPContainer::DrawBackgrounds | KRWPContainer::DrawText;
    }
}

bool KRWPFrameRep::isEditing() const
{
    const KRWPController* controller = m_frame ? m_frame->controller() : nullptr;
    return controller && controller->isActive();
}

void KRWPFrameRep::setDynamicallyTransforming(bool transforming)
{
    if (transforming == m_dynamicallyTransforming)
        return;
    m_dynamicallyTransforming = transforming;
    // Laying an empty box out on every step of a drag only moves its placeholder around; a box
    // with text keeps its lines in step with the size the user sees.
    KRWPStorage* storage = m_frame ? m_frame->storage() : nullptr;
    if (!storage || storage->length() != 0)
        return;
    if (KRWPController* controller = storage->controller())
        controller->setDisableLayout(transforming);
    if (!transforming)
        m_frame->layoutWithFlags(0);
}

void KRWPFrameRep::setRenderingMode(int mode)
{
    if (!m_frame)
        return;
    for (const Ref<KRWPContainer>& container : m_frame->containers())
        container->setRenderingMode(mode);
}

void KRWPFrameRep::setVisibleRange(Range range, bool includingLabel)
{
    if (m_frame && range == m_frame->range()) {
        m_useVisibleRange = false;
    } else {
        m_visibleRange = range;
        m_useVisibleRange = true;
    }
    m_useVisibleLabel = includingLabel;
}

void KRWPFrameRep::setVisibleRangeForLabelAtCharIndex(std::uint32_t index)
{
    m_visibleRange = Range{index, 0};
    m_useVisibleRange = true;
    m_useVisibleLabel = true;
}

void KRWPFrameRep::renderIntoContext(GraphicsContext* context, KRRCanvas* canvas)
{
    if (!m_frame)
        return;
    // A context given that is not the current one becomes current while the frame draws, as
    // the containers draw into the current context.
    std::optional<CurrentGraphicsContextScope> scope;
    if (context && context != GraphicsContext::current())
        scope.emplace(context, true);
    GraphicsContext* target = GraphicsContext::current();

    const Size size = m_frame->size();
    if (target)
        target->saveGState();

    const bool wasInteractive = m_frame->interactive();
    if (m_delegate) {
        if (const std::optional<bool> interactive = m_delegate->isFrameRepInteractive(*this))
            m_frame->setInteractive(*interactive);
    }
    if (target)
        target->concatCTM(m_frame->transform());

    Ref<KRWPSelection> selection;
    if (m_useVisibleRange) {
        selection = KRWPSelection::create(m_visibleRange, m_frame->controller());
        if (m_useVisibleLabel)
            selection->setSelectionType(m_visibleRange.length > 0 ? 2 : 1);
    }

    m_frame->setRenderingRep(this);
    m_frame->drawRect(Rect::makeXYWH(0, 0, size.width, size.height), selection.get(), canvas, drawingFlags());
    m_frame->setRenderingRep(nullptr);

    if (target && target->drawsToScreen() && canvas) {
        if (const std::optional<bool> guides = canvas->showsPageGuides())
            pDrawTextBorders(target, canvas, *guides);
    }

    m_frame->setInteractive(wasInteractive);
    if (target)
        target->restoreGState();
}

void KRWPFrameRep::pDrawTextBorders(GraphicsContext* context, KRRCanvas* canvas, bool showsPageGuides)
{
    const float scale = canvas->viewScale();
    const float lineWidth = scale > 0 ? 1.0f / scale : 1.0f;
    Ref<BezierPath> borders = BezierPath::make();
    Ref<BezierPath> dropTargets = BezierPath::make();
    borders->setLineWidth(lineWidth);
    dropTargets->setLineWidth(lineWidth);
    for (const Ref<KRWPContainer>& container : m_frame->containers()) {
        if (!container->shouldDrawFrame(showsPageGuides))
            continue;
        const Rect outline = pBorderRect(integralRect(container->frameBounds()), context);
        (container->isDropTarget() ? dropTargets : borders)->appendBezierPathWithRect(outline);
    }
    if (!borders->isEmpty()) {
        KRRSetColor(*Color::calibratedWhite(0.5f));
        strokeBezierPath(*borders);
    }
    if (!dropTargets->isEmpty()) {
        KRRSetColor(*KRWPDropFeedbackColor());
        strokeBezierPath(*dropTargets);
    }
}

Rect KRWPFrameRep::pBorderRect(const Rect& bounds, GraphicsContext* context)
{
    if (!context) {
        const float x = std::floor(bounds.minX());
        const float y = std::floor(bounds.minY());
        return Rect::makeXYWH(x - 0.5f, y - 0.5f, bounds.width() + 1, bounds.height());
    }
    // In device pixels, whichever way user space is flipped or scaled: the box's pixels are
    // whole, the outline runs through the centres of the pixels just left of, above and right of
    // them, and through the centres of the box's own bottom row. Device space has y upwards.
    const Point a = KRRContextConvertPointToDeviceSpace(*context, Point{bounds.minX(), bounds.minY()});
    const Point b = KRRContextConvertPointToDeviceSpace(*context, Point{bounds.maxX(), bounds.maxY()});
    const Rect device = integralRect(Rect::makeXYWH(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                                                    std::abs(b.y - a.y)));
    const Point lowLeft = KRRContextConvertPointToUserSpace(*context, Point{device.minX() - 0.5f, device.minY() + 0.5f});
    const Point highRight =
        KRRContextConvertPointToUserSpace(*context, Point{device.maxX() + 0.5f, device.maxY() + 0.5f});
    return Rect::makeXYWH(std::min(lowLeft.x, highRight.x), std::min(lowLeft.y, highRight.y),
                          std::abs(highRight.x - lowLeft.x), std::abs(highRight.y - lowLeft.y));
}

std::uint32_t KRWPFrameRep::pageNumberForContainer(KRWPContainer* container) const
{
    return m_delegate ? m_delegate->pageNumberForContainer(container).value_or(0) : 0;
}

std::uint32_t KRWPFrameRep::totalPagesForContainer(KRWPContainer* container) const
{
    return m_delegate ? m_delegate->totalPagesForContainer(container).value_or(0) : 0;
}

void KRWPFrameRep::beginEditing(View* view, Point location, Event* event)
{
    KRU_ASSERT(!isEditing(), "Shouldn't beginEditing in a frame which is already editing");
    if (!m_frame || !m_frame->isEditable())
        return;
    const Ref<KRWPFrameRep> keep = Ref<KRWPFrameRep>::retain(this);
    m_frame->frameRepDidBeginEditingOnFrame();
    m_frame->forceFirstLayoutIfNecessary();

    Application* application = Application::shared();
    // The key-up of the key that starts editing is taken out of the queue, so that it reaches
    // the controller after its key-down. It is waited for only briefly: a key held down, or a
    // key-up that never comes, must not hang the program; the key-down is then replayed alone.
    Ref<Event> keyUp;
    if (event && event->type() == EventType::KeyDown) {
        const QDeadlineTimer deadline(std::chrono::milliseconds(int(kKeyUpWaitSeconds * 1000)));
        Ref<Event> next = application->nextEventMatchingMask(EventMask::KeyUp, deadline, RunLoopMode::EventTracking,
                                                             false);
        // Another key's release stays where it is, for whoever it belongs to.
        if (next && next->keyCode() == event->keyCode())
            keyUp = application->nextEventMatchingMask(EventMask::KeyUp, QDeadlineTimer(0),
                                                       RunLoopMode::EventTracking, true);
    }

    pObserveController();

    KRWPController* controller = m_frame->controller();
    KRWPLayoutManager* layoutManager = m_frame->layoutManager();
    Window* window = view ? view->window() : nullptr;
    if (controller) {
        if (layoutManager)
            controller->setActiveLayoutManager(layoutManager);
        controller->becomeFirstResponderOfWindow(window);
        controller->setDisplaysInstructionalText(false);
    }
    if (!event || !controller)
        return;

    auto clickInContainer = [&](Event* mouseDown) {
        controller->mouseDown(mouseDown, layoutManager ? layoutManager->findClosestContainerForEvent(mouseDown)
                                                       : nullptr);
    };
    switch (event->type()) {
    case EventType::LeftMouseDown:
        clickInContainer(event);
        break;
    case EventType::LeftMouseUp: {
        // Editing began on the release: the controller's click tracking needs the press first,
        // and then finds the release waiting at the head of the queue.
        const Ref<Event> mouseDown =
            Event::makeMouseEvent(EventType::LeftMouseDown, event->locationInWindow(), event->modifierFlags(),
                                  event->timestamp(), event->windowNumber(), event->eventNumber(),
                                  event->clickCount(), event->pressure());
        application->postEvent(event, true);
        clickInContainer(mouseDown.get());
        break;
    }
    case EventType::KeyDown: {
        // Posted at the head one by one, so the queue reads: the marker, the key-down, its
        // key-up. The marker makes the run loop turn before the key reaches the new first
        // responder.
        if (keyUp)
            application->postEvent(keyUp.get(), true);
        application->postEvent(event, true);
        const Ref<Event> marker = Event::makeOtherEvent(EventType::ApplicationDefined, Point{0, 0}, 0,
                                                        event->timestamp(), 0, 0, 0, 0);
        application->postEvent(marker.get(), true);
        break;
    }
    default:
        break;
    }
}

void KRWPFrameRep::setEditingLocation(Point location)
{
    KRU_ASSERT(isEditing(), "Shouldn't setEditingLocation in a frame which is not editing");
    KRU_ASSERT(m_frame && m_frame->isEditable(), "Shouldn't setEditingLocation in a frame that isn't editable");
    if (KRWPController* controller = m_frame ? m_frame->controller() : nullptr)
        controller->updateRulerAndInspectors(false);
}

void KRWPFrameRep::endEditing()
{
    // What follows may let go of the rep.
    const Ref<KRWPFrameRep> keep = Ref<KRWPFrameRep>::retain(this);
    if (!m_frame)
        return;
    KRWPController* controller = m_frame->controller();
    if (controller)
        controller->setDisplaysInstructionalText(true);
    if (controller && isEditing()) {
        KRWPLayoutManager* layoutManager = m_frame->layoutManager();
        KRWPLayoutManagerOwner* owner = layoutManager ? layoutManager->owner() : nullptr;
        Window* window = owner ? owner->window() : nullptr;
        Responder* stand = controller->responder();
        if (window && stand) {
            for (Responder* responder = window->firstResponder(); responder; responder = responder->nextResponder()) {
                if (responder == stand) {
                    window->makeFirstResponder(stand->nextResponder());
                    break;
                }
            }
        }
        if (isEditing())
            controller->deactivateAfterUIChange();
        KRU_ASSERT(!isEditing(), "isEditing should be NO after endEditing");
    }
    m_frame->frameRepDidEndEditingOnFrame();
}

Object* KRWPFrameRep::dropTargetForDropInfo(KRUDropInfo* dropInfo, const AffineTransform& viewTransformInCanvas)
{
    if (!m_frame || !dropInfo)
        return nullptr;
    const std::optional<AffineTransform> toFrame = invert(viewTransformInCanvas);
    if (!toFrame)
        return nullptr;
    const Point point = transformPoint(*toFrame, dropInfo->draggingLocationInCanvas());
    for (const Ref<KRWPContainer>& container : m_frame->containers()) {
        if (!pointInRect(point, container->frameBounds()))
            continue;
        const BezierPath* outline = container->interiorWrapPath();
        if (outline && !outline->containsPoint(point))
            continue;
        return container->dropTargetForDropInfo(dropInfo, viewTransformInCanvas);
    }
    return nullptr;
}

void KRWPFrameRep::pObserveController()
{
    KRWPController* controller = m_frame ? m_frame->controller() : nullptr;
    if (!controller)
        return;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    m_activeToken = center.addObserver(kKRWPControllerDidBecomeActiveNotification, controller, [this](Notification&) {
        if (m_delegate)
            m_delegate->frameRepDidBeginEditing(*this);
    });
    m_inactiveToken =
        center.addObserver(kKRWPControllerDidBecomeInactiveNotification, controller, [this](Notification&) {
            pStopObserving();
            if (m_delegate)
                m_delegate->frameRepDidEndEditing(*this);
        });
}

void KRWPFrameRep::pStopObserving()
{
    m_activeToken.reset();
    m_inactiveToken.reset();
}
