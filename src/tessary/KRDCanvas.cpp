#include "KRDCanvas.h"

#include "KRDDisplayCanvas.h"
#include "KRDDrawableRep.h"
#include "KRDSelectionController.h"
#include "KRDToolController.h"

#include "KRRUtility.h"

#include "BitmapImageRep.h"
#include "GraphicsContext.h"
#include "Pasteboard.h"

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>

TV_DEFINE_CLASS(KRDCanvas, Object)

KRDCanvas::KRDCanvas() = default;
KRDCanvas::~KRDCanvas() = default;

KRDSelectionController* KRDCanvas::selectionController()
{
    if (!m_selectionController)
        m_selectionController = KRDSelectionController::make();
    return m_selectionController.get();
}

KRDToolController* KRDCanvas::toolController()
{
    if (!m_toolController)
        m_toolController = KRDToolController::make();
    return m_toolController.get();
}

namespace {

/// One page the size of the canvas's bounds, one unit a point, the canvas's origin at the page's
/// top-left corner.
QByteArray pdfDataOfCanvas(KRDDisplayCanvas& canvas)
{
    const Rect bounds = canvas.bounds();
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        writer.setPageSize(QPageSize(QSizeF(std::max(bounds.size.width, 1.0f), std::max(bounds.size.height, 1.0f)),
                                     QPageSize::Point, QString(), QPageSize::ExactMatch));
        Ref<GraphicsContext> context = GraphicsContext::makeForPDFWriter(&writer);
        context->saveGState();
        context->translateCTM(0, bounds.size.height);
        context->scaleCTM(1, -1);
        {
            CurrentGraphicsContextScope scope(context.get(), true);
            canvas.drawRect(bounds);
        }
        context->restoreGState();
        // Ending the drawing ends the page; the writer finishes the file when it goes.
        context->flush();
    }
    return data;
}

} // namespace

QByteArray KRDCanvas::imageDataOfType(const QString& type, const std::vector<Ref<KRDDrawableRep>>& reps,
                                      KRDDisplayCanvas& canvas)
{
    if (reps.empty())
        return QByteArray();
    const bool usedCompositor = canvas.usesCompositor();
    canvas.setUsesCompositor(false);

    Rect covered = Rect::zero();
    for (const Ref<KRDDrawableRep>& rep : reps)
        covered = unionRect(covered, rep->erasableBounds());
    canvas.setFrame(Rect::makeXYWH(0, 0, covered.size.width, covered.size.height));
    canvas.setRenderingBounds(
        Rect::makeXYWH(KRRRound(covered.origin.x), KRRRound(covered.origin.y), covered.size.width, covered.size.height));

    QByteArray data;
    if (type == PasteboardType::PDF) {
        data = pdfDataOfCanvas(canvas);
    } else if (type == PasteboardType::TIFF) {
        if (Ref<BitmapImageRep> bitmap = BitmapImageRep::fromImage(canvas.imageOfCanvasWithScale(1)))
            data = bitmap->tiffRepresentation();
    }
    canvas.setUsesCompositor(usedCompositor);
    return data;
}

KRDDrawableRep* KRDCanvas::repForInfo(const KRDDrawableInfo* info) const
{
    for (const Ref<KRDDrawableRep>& rep : contents())
        if (rep->info() == info)
            return rep.get();
    return nullptr;
}

void KRDCanvas::drawRect(const Rect& rect)
{
    Q_UNUSED(rect);
    GraphicsContext* context = GraphicsContext::current();
    if (!context)
        return;
    for (const Ref<KRDDrawableRep>& rep : contents())
        rep->drawInContext(*context);
}
