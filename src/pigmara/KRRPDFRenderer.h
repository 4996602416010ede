#pragma once

#include "KRRImageRenderer.h"

class PDFDocument;

/// Draws the first page of a PDF document at its size in points. The page is rendered at the
/// resolution it lands at on the target and the bitmap kept until the target's pixel size
/// changes.
class KRRPDFRenderer : public KRRImageRenderer {
    TV_OBJECT(KRRPDFRenderer)
public:
    /// Null for none.
    static Ref<KRRPDFRenderer> imageRendererWithPDFRef(PDFDocument* document);

    PDFDocument* pdfDocument() const noexcept { return m_document.get(); }
    Size naturalSize() const override;
    void drawInRect(const Rect& rect) override;
    /// Forgets the kept bitmap, so that the next paint renders the page afresh.
    void cacheState() override;

protected:
    explicit KRRPDFRenderer(PDFDocument* document);
    ~KRRPDFRenderer() override;

private:
    Ref<PDFDocument> m_document;
    QImage m_rendered;
};
