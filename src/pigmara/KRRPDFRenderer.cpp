#include "KRRPDFRenderer.h"

#include "GraphicsContext.h"
#include "PDFDocument.h"

#include <algorithm>
#include <cmath>

TV_DEFINE_CLASS(KRRPDFRenderer, KRRImageRenderer)

namespace {

/// A page drawn bigger than this on a side is rendered at this size and stretched: beyond it
/// the bitmap would cost more memory than any screen shows.
constexpr int kPDFRendererLargestSide = 8192;

} // namespace

KRRPDFRenderer::KRRPDFRenderer(PDFDocument* document) : m_document(Ref<PDFDocument>::retain(document)) {}

KRRPDFRenderer::~KRRPDFRenderer() = default;

Ref<KRRPDFRenderer> KRRPDFRenderer::imageRendererWithPDFRef(PDFDocument* document)
{
    if (!document)
        return nullptr;
    return Ref<KRRPDFRenderer>::adopt(new KRRPDFRenderer(document));
}

Size KRRPDFRenderer::naturalSize() const
{
    return m_document->pageSize(0);
}

void KRRPDFRenderer::cacheState()
{
    m_rendered = QImage();
}

void KRRPDFRenderer::drawInRect(const Rect& rect)
{
    GraphicsContext* context = GraphicsContext::current();
    if (!context || rect.isEmpty())
        return;
    const Size device = context->convertSizeToDeviceSpace(rect.size);
    const int wide = std::clamp(int(std::ceil(std::fabs(device.width))), 1, kPDFRendererLargestSide);
    const int high = std::clamp(int(std::ceil(std::fabs(device.height))), 1, kPDFRendererLargestSide);
    if (m_rendered.width() != wide || m_rendered.height() != high)
        m_rendered = m_document->renderPage(0, wide, high);
    if (m_rendered.isNull())
        return;
    context->saveGState();
    applyDrawingQuality(*context);
    context->drawImage(rect, m_rendered);
    context->restoreGState();
}
