#pragma once

#include <QByteArray>

class Image;
class KRDAffineGeometry;

/// The preparation of PDF images for pages.
class QPPdfUtilities {
public:
    /// The PDF with its first page's art box moved to the origin: the same bytes when the art box
    /// starts there already (or the data is not a readable PDF); otherwise a new one-page PDF
    /// whose page is the art box's size and shows exactly what lay inside it. The page is
    /// rewritten, not redrawn: its contents are moved by minus the art box's origin and clipped to
    /// the old media box.
    static QByteArray setupPDF(const QByteArray& pdfData);
    /// Enlarges the image to the size the geometry shows it at when that is larger than its
    /// natural size (both sides by the larger of the two ratios) and makes it scale when resized.
    /// Nothing without a geometry or an image, or when the geometry shows it no larger.
    static void setPDFImageSize(Image* image, const KRDAffineGeometry* geometry);
};
