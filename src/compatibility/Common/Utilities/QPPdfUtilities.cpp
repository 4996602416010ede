#include "QPPdfUtilities.h"

#include "KRDAffineGeometry.h"
#include "KRULog.h"

#include "Image.h"

// qpdf 11 hands out shared pointers where older releases had their own holder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <string>

namespace {

/// A number as PDF content writes it: no exponent, no trailing zeros.
std::string pdfUtilitiesNumber(double value)
{
    return QPDFObjectHandle::newReal(value, 6, true).unparse();
}

} // namespace

QByteArray QPPdfUtilities::setupPDF(const QByteArray& pdfData)
{
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("page image", pdfData.constData(), std::size_t(pdfData.size()));
        QPDFPageDocumentHelper document(pdf);
        std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
        if (pages.empty())
            return pdfData;
        QPDFPageObjectHelper page = pages.front();
        const QPDFObjectHandle::Rectangle art = page.getArtBox().getArrayAsRectangle();
        const QPDFObjectHandle::Rectangle media = page.getMediaBox().getArrayAsRectangle();
        const double x = std::min(art.llx, art.urx);
        const double y = std::min(art.lly, art.ury);
        const double width = std::abs(art.urx - art.llx);
        const double height = std::abs(art.ury - art.lly);
        if (x == 0 && y == 0)
            return pdfData;

        for (std::size_t i = 1; i < pages.size(); ++i)
            document.removePage(pages[i]);
        const double mediaX = std::min(media.llx, media.urx);
        const double mediaY = std::min(media.lly, media.ury);
        const std::string prologue = "q 1 0 0 1 " + pdfUtilitiesNumber(-x) + " " + pdfUtilitiesNumber(-y) + " cm "
            + pdfUtilitiesNumber(mediaX) + " " + pdfUtilitiesNumber(mediaY) + " "
            + pdfUtilitiesNumber(std::abs(media.urx - media.llx)) + " " + pdfUtilitiesNumber(std::abs(media.ury - media.lly))
            + " re W n\n";
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, prologue), true);
        page.addPageContents(QPDFObjectHandle::newStream(&pdf, "\nQ\n"), false);

        QPDFObjectHandle dictionary = page.getObjectHandle();
        QPDFObjectHandle box = QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, width, height));
        dictionary.replaceKey("/MediaBox", box);
        dictionary.replaceKey("/ArtBox", box.shallowCopy());
        for (const char* key : {"/CropBox", "/BleedBox", "/TrimBox", "/Annots"})
            dictionary.removeKey(key);

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& exception) {
        KRULog(1, "Could not set up a PDF image: %s", exception.what());
        return pdfData;
    }
}

void QPPdfUtilities::setPDFImageSize(Image* image, const KRDAffineGeometry* geometry)
{
    if (!geometry || !image)
        return;
    const Size shown = geometry->size();
    const Size natural = geometry->naturalSize();
    const float widthRatio = natural.width > 0 ? shown.width / natural.width : 0;
    const float heightRatio = natural.height > 0 ? shown.height / natural.height : 0;
    const float scale = std::max(widthRatio, heightRatio);
    if (scale > 1) {
        image->setScalesWhenResized(true);
        const Size size = image->size();
        image->setSize(Size::make(size.width * scale, size.height * scale));
    }
}
