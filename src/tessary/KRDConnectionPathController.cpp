#include "KRDConnectionPathController.h"

#include "KRDCanvas.h"
#include "KRDConnectionLineInfo.h"
#include "KRDConnectionLineStyle.h"
#include "KRDConnectionPathSource.h"
#include "KRDDrawableRep.h"
#include "KRDHelpTipController.h"
#include "KRDKnobDrawing.h"
#include "KRDToolController.h"

#include "KRUAssert.h"

#include "Application.h"
#include "Event.h"
#include "GraphicsContext.h"
#include "Number.h"
#include "Value.h"
#include "Window.h"

TV_DEFINE_CLASS(KRDConnectionPathController, KRDAdjustablePathController)

namespace {

/// The other end's offset when an offset drag began; only one drag runs at a time.
float sOriginalOtherOffsetValue = 0;

bool isConnectionKnob(int knob)
{
    return knob >= KRDConnectionPathController::ControlPointKnob && knob <= KRDConnectionPathController::TailOffsetKnob;
}

/// The canvas's zoom, by which knobs shrink in canvas units to keep their size on screen; 1
/// without a canvas or a usable zoom.
float knobScale(const KRDCanvas* canvas)
{
    return canvas && canvas->viewScale() > 0 ? canvas->viewScale() : 1;
}

[[maybe_unused]] const bool gConnectionPathControllerFactorySet = [] {
    KRDConnectionPathController::staticClass().setFactory([] { return Ref<Object>(KRDConnectionPathController::make()); });
    return true;
}();

} // namespace

Ref<KRDConnectionPathController> KRDConnectionPathController::make()
{
    return Ref<KRDConnectionPathController>::adopt(new KRDConnectionPathController);
}

KRDConnectionLineInfo* KRDConnectionPathController::lineInfo() const
{
    return objectCast<KRDConnectionLineInfo>(info());
}

KRDConnectionPathSource* KRDConnectionPathController::connectionPathSource() const
{
    return objectCast<KRDConnectionPathSource>(pathSource());
}

Point KRDConnectionPathController::positionOfKnob(int knob, bool transformed) const
{
    KRDConnectionPathSource* source = connectionPathSource();
    if (!isConnectionKnob(knob)) {
        KRU_FAIL("incompatible knob type");
        return Point{0, 0};
    }
    if (!source)
        return Point{0, 0};
    Point point;
    if (knob == HeadOffsetKnob)
        point = source->headPoint();
    else if (knob == TailOffsetKnob)
        point = source->tailPoint();
    else
        point = source->pointForDisplay();
    return transformed ? transformPoint(transform(), point) : point;
}

int KRDConnectionPathController::knobUnderPoint(Point canvasPoint) const
{
    KRDDrawableRep* drawableRep = rep();
    if (!drawableRep || !drawableRep->isUserModifiable())
        return 0;
    const float scale = knobScale(canvas());
    const float d = KRDDrawableRep::kKnobDimension / scale;
    for (int knob : {ControlPointKnob, HeadOffsetKnob, TailOffsetKnob}) {
        if (!(enabledKnobs() & (1u << knob)))
            continue;
        const Point p = positionOfKnob(knob, true);
        const float minX = p.x - d / 2;
        const float minY = p.y - d / 2;
        // The far edges belong to the next square.
        if (canvasPoint.x >= minX && canvasPoint.x < minX + d && canvasPoint.y >= minY && canvasPoint.y < minY + d)
            return knob;
    }
    return 0;
}

void KRDConnectionPathController::drawHandles() const
{
    GraphicsContext* context = GraphicsContext::current();
    KRDDrawableRep* drawableRep = rep();
    if (!context || !drawableRep)
        return;
    const bool modifiable = drawableRep->isUserModifiable();
    const QImage& offsetImage = modifiable ? KRDControlKnobImage() : KRDKnobImage();
    const QImage& pointImage = modifiable ? KRDSubSelectionKnobImage() : KRDKnobImage();
    const float scale = knobScale(canvas());
    // Knobs keep their size on screen whatever the zoom, and stay crisp.
    context->saveGState();
    context->setInterpolationQuality(InterpolationQuality::None);
    drawKnobImage(positionOfKnob(HeadOffsetKnob, true), offsetImage, offsetImage.width() / 2.0f / scale);
    drawKnobImage(positionOfKnob(TailOffsetKnob, true), offsetImage, offsetImage.width() / 2.0f / scale);
    drawKnobImage(positionOfKnob(ControlPointKnob, true), pointImage, pointImage.width() / 2.0f / scale);
    context->restoreGState();
}

void KRDConnectionPathController::mouseDown(const Event* event, int knob)
{
    if (!isConnectionKnob(knob)) {
        KRU_FAIL("incompatible knob type");
        return;
    }
    KRDConnectionLineInfo* line = lineInfo();
    KRDConnectionPathSource* source = connectionPathSource();
    if (!line || !source)
        return;
    if (knob == ControlPointKnob) {
        if (event && event->clickCount() > 1)
            line->setPathSourceValue(Value::fromPoint(Point{0, source->naturalSize().height * 0.5f}),
                                     Selector("setPointValue:"));
        return;
    }
    const QString& dragged = knob == HeadOffsetKnob ? KRDHeadOffsetProperty : KRDTailOffsetProperty;
    const QString& other = knob == HeadOffsetKnob ? KRDTailOffsetProperty : KRDHeadOffsetProperty;
    sOriginalOtherOffsetValue = line->offsetForProperty(other);
    if (KRDCanvas* onCanvas = canvas())
        onCanvas->toolController()->cancelCurrentHelpTip();
    KRDHelpTipController& tip = KRDHelpTipController::instance();
    tip.setAutomoves(true);
    Point screenPoint = event ? event->locationInWindow() : Point{};
    if (const KRDCanvas* onCanvas = canvas(); onCanvas && onCanvas->window())
        screenPoint = onCanvas->window()->convertBaseToScreen(screenPoint);
    tip.showHelpTipAtPoint(screenPoint);
    tip.updateHelpTipWithSimpleOffset(line->offsetForProperty(dragged));
}

void KRDConnectionPathController::moveControlKnob(int knob, Point canvasPoint)
{
    unsigned flags = 0;
    if (Application* application = Application::existing()) {
        const Event* event = application->currentEvent();
        flags = event ? event->modifierFlags() : application->currentModifierFlags();
    }
    moveControlKnob(knob, canvasPoint, flags);
}

void KRDConnectionPathController::moveControlKnob(int knob, Point canvasPoint, unsigned modifierFlags)
{
    if (!isConnectionKnob(knob)) {
        KRU_FAIL("incompatible knob type");
        return;
    }
    KRDConnectionLineInfo* line = lineInfo();
    KRDConnectionPathSource* source = connectionPathSource();
    if (!line || !source)
        return;
    const QString& dragged = knob == HeadOffsetKnob ? KRDHeadOffsetProperty : KRDTailOffsetProperty;
    if (knob != ControlPointKnob && source->fellBackToCenters()) {
        // The ends sit on the anchors: there is no outline to keep an offset from.
        KRDHelpTipController::instance().updateHelpTipWithSimpleOffset(line->offsetForProperty(dragged));
        return;
    }
    Point point = canvasPoint;
    if (KRDCanvas* onCanvas = canvas(); onCanvas && onCanvas->isPaginatingAllDrawables() && rep())
        point = rep()->pageRepSpacePointForCanvasPoint(point);
    const Point natural = transformPoint(invert(transform()).value_or(AffineTransform::identity()), point);
    if (knob == ControlPointKnob) {
        line->setPathSourceValue(Value::fromPoint(natural), Selector("setPointValue:"));
        return;
    }
    const float offset = source->computeOffsetAtIndex(knob == HeadOffsetKnob ? 0 : 1, natural);
    const float other = (modifierFlags & kOptionKeyMask) ? offset : sOriginalOtherOffsetValue;
    const float head = knob == HeadOffsetKnob ? offset : other;
    const float tail = knob == HeadOffsetKnob ? other : offset;
    line->setValue(Number::fromFloat(head), KRDHeadOffsetProperty);
    line->setValue(Number::fromFloat(tail), KRDTailOffsetProperty);
    KRDHelpTipController::instance().updateHelpTipWithSimpleOffset(line->offsetForProperty(dragged));
}
