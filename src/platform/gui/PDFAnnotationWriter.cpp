#include "PDFAnnotationWriter.h"

#include "Log.h"

#include <QUrl>

// qpdf 11 hands out shared pointers where older releases had their own holder.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <string>

namespace {

QPDFObjectHandle real(double value)
{
    return QPDFObjectHandle::newReal(value, 4, true);
}

QPDFObjectHandle rectArray(const Rect& rect)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(real(rect.origin.x));
    array.appendItem(real(rect.origin.y));
    array.appendItem(real(rect.origin.x + rect.size.width));
    array.appendItem(real(rect.origin.y + rect.size.height));
    return array;
}

/// Name-tree keys are PDF text strings: plain bytes for Latin-1 names, UTF-16 otherwise.
QPDFObjectHandle textString(const QString& text)
{
    return QPDFObjectHandle::newUnicodeString(text.toStdString());
}

QString fromTextString(QPDFObjectHandle string)
{
    if (string.isString())
        return QString::fromStdString(string.getUTF8Value());
    if (string.isName())
        return QString::fromStdString(string.getName()).mid(1);
    return QString();
}

/// Reads the file into the document without qpdf's warnings on the console and answers its
/// pages; throws when qpdf cannot read it.
std::vector<QPDFPageObjectHelper> openPages(QPDF& pdf, const QByteArray& data, const char* description)
{
    pdf.setSuppressWarnings(true);
    pdf.processMemoryFile(description, data.constData(), std::size_t(data.size()));
    return QPDFPageDocumentHelper(pdf).getAllPages();
}

int pageIndexOf(const std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle page)
{
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (pages[i].getObjectHandle().getObjGen() == page.getObjGen())
            return int(i);
    return -1;
}

/// [page /XYZ x y null] as a destination array answers it.
bool readDestinationArray(const std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle destination,
                          PDFNamedDestination& out)
{
    if (destination.isDictionary() && destination.hasKey("/D"))
        destination = destination.getKey("/D");
    if (!destination.isArray() || destination.getArrayNItems() < 1)
        return false;
    out.pageIndex = pageIndexOf(pages, destination.getArrayItem(0));
    if (out.pageIndex < 0)
        return false;
    if (destination.getArrayNItems() >= 4) {
        QPDFObjectHandle x = destination.getArrayItem(2);
        QPDFObjectHandle y = destination.getArrayItem(3);
        out.point.x = x.isNumber() ? float(x.getNumericValue()) : 0;
        out.point.y = y.isNumber() ? float(y.getNumericValue()) : 0;
    }
    return true;
}

void collectNameTree(const std::vector<QPDFPageObjectHelper>& pages, QPDFObjectHandle node,
                     std::vector<PDFNamedDestination>& out, int depth)
{
    // A malformed tree may point back at itself; real trees are a handful of levels deep.
    if (!node.isDictionary() || depth > 32)
        return;
    if (node.hasKey("/Names")) {
        QPDFObjectHandle names = node.getKey("/Names");
        for (int i = 0; names.isArray() && i + 1 < names.getArrayNItems(); i += 2) {
            PDFNamedDestination destination;
            destination.name = fromTextString(names.getArrayItem(i));
            if (readDestinationArray(pages, names.getArrayItem(i + 1), destination))
                out.push_back(destination);
        }
    }
    if (node.hasKey("/Kids")) {
        QPDFObjectHandle kids = node.getKey("/Kids");
        for (int i = 0; kids.isArray() && i < kids.getArrayNItems(); ++i)
            collectNameTree(pages, kids.getArrayItem(i), out, depth + 1);
    }
}

} // namespace

QByteArray PDFAnnotationWriter::addAnnotations(const QByteArray& pdfData,
                                               const std::vector<PDFNamedDestination>& destinations,
                                               const std::vector<PDFLinkAnnotation>& links)
{
    try {
        QPDF pdf;
        std::vector<QPDFPageObjectHelper> pages = openPages(pdf, pdfData, "drawn page");
        const int pageCount = int(pages.size());

        for (const PDFLinkAnnotation& link : links) {
            if (link.pageIndex < 0 || link.pageIndex >= pageCount)
                continue;
            QPDFObjectHandle annotation = QPDFObjectHandle::newDictionary();
            annotation.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
            annotation.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
            annotation.replaceKey("/Rect", rectArray(link.rect));
            QPDFObjectHandle border = QPDFObjectHandle::newArray();
            for (int i = 0; i < 3; ++i)
                border.appendItem(QPDFObjectHandle::newInteger(0));
            annotation.replaceKey("/Border", border);
            if (!link.destinationName.isNull()) {
                annotation.replaceKey("/Dest", textString(link.destinationName));
            } else {
                QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
                action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
                // URIs are 7-bit: anything else goes percent-encoded.
                const QByteArray uri = QUrl(link.url).toEncoded();
                action.replaceKey("/URI", QPDFObjectHandle::newString(uri.toStdString()));
                annotation.replaceKey("/A", action);
            }
            QPDFObjectHandle page = pages[std::size_t(link.pageIndex)].getObjectHandle();
            QPDFObjectHandle annots = page.getKey("/Annots");
            if (!annots.isArray()) {
                annots = QPDFObjectHandle::newArray();
                page.replaceKey("/Annots", annots);
            }
            annots.appendItem(pdf.makeIndirectObject(annotation));
        }

        if (!destinations.empty()) {
            // Keys of a name tree stand in byte order; the last place given for a name wins.
            std::map<std::string, const PDFNamedDestination*> byName;
            for (const PDFNamedDestination& destination : destinations)
                if (destination.pageIndex >= 0 && destination.pageIndex < pageCount)
                    byName[textString(destination.name).getStringValue()] = &destination;
            QPDFObjectHandle names = QPDFObjectHandle::newArray();
            for (const auto& [key, destination] : byName) {
                QPDFObjectHandle place = QPDFObjectHandle::newArray();
                place.appendItem(pages[std::size_t(destination->pageIndex)].getObjectHandle());
                place.appendItem(QPDFObjectHandle::newName("/XYZ"));
                place.appendItem(real(destination->point.x));
                place.appendItem(real(destination->point.y));
                place.appendItem(QPDFObjectHandle::newNull());
                names.appendItem(QPDFObjectHandle::newString(key));
                names.appendItem(place);
            }
            if (names.getArrayNItems() > 0) {
                QPDFObjectHandle root = pdf.getRoot();
                QPDFObjectHandle nameDictionary = root.getKey("/Names");
                if (!nameDictionary.isDictionary()) {
                    nameDictionary = QPDFObjectHandle::newDictionary();
                    root.replaceKey("/Names", nameDictionary);
                }
                QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
                tree.replaceKey("/Names", names);
                nameDictionary.replaceKey("/Dests", pdf.makeIndirectObject(tree));
            }
        }

        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.setStaticID(false);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& error) {
        logMessage("PDF links and destinations not written: %s", error.what());
    }
    return QByteArray();
}

std::vector<PDFNamedDestination> PDFAnnotationWriter::readNamedDestinations(const QByteArray& pdfData)
{
    std::vector<PDFNamedDestination> result;
    try {
        QPDF pdf;
        std::vector<QPDFPageObjectHelper> pages = openPages(pdf, pdfData, "read page");
        QPDFObjectHandle root = pdf.getRoot();
        QPDFObjectHandle names = root.getKey("/Names");
        if (names.isDictionary())
            collectNameTree(pages, names.getKey("/Dests"), result, 0);
        QPDFObjectHandle older = root.getKey("/Dests");
        if (older.isDictionary()) {
            for (const std::string& key : older.getKeys()) {
                PDFNamedDestination destination;
                destination.name = QString::fromStdString(key).mid(1);
                if (readDestinationArray(pages, older.getKey(key), destination))
                    result.push_back(destination);
            }
        }
    } catch (const std::exception&) {
        result.clear();
    }
    return result;
}

std::vector<PDFLinkAnnotation> PDFAnnotationWriter::readLinkAnnotations(const QByteArray& pdfData)
{
    std::vector<PDFLinkAnnotation> result;
    try {
        QPDF pdf;
        std::vector<QPDFPageObjectHelper> pages = openPages(pdf, pdfData, "read page");
        for (std::size_t p = 0; p < pages.size(); ++p) {
            QPDFObjectHandle annots = pages[p].getObjectHandle().getKey("/Annots");
            for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
                QPDFObjectHandle annotation = annots.getArrayItem(i);
                if (!annotation.isDictionary() || !annotation.getKey("/Subtype").isNameAndEquals("/Link"))
                    continue;
                PDFLinkAnnotation link;
                link.pageIndex = int(p);
                QPDFObjectHandle rect = annotation.getKey("/Rect");
                if (rect.isArray() && rect.getArrayNItems() == 4) {
                    float v[4];
                    for (int k = 0; k < 4; ++k) {
                        QPDFObjectHandle item = rect.getArrayItem(k);
                        v[k] = item.isNumber() ? float(item.getNumericValue()) : 0;
                    }
                    link.rect = Rect::makeXYWH(std::min(v[0], v[2]), std::min(v[1], v[3]), std::abs(v[2] - v[0]),
                                               std::abs(v[3] - v[1]));
                }
                QPDFObjectHandle dest = annotation.getKey("/Dest");
                if (!dest.isNull())
                    link.destinationName = fromTextString(dest);
                QPDFObjectHandle action = annotation.getKey("/A");
                if (action.isDictionary() && action.getKey("/URI").isString())
                    link.url = QString::fromStdString(action.getKey("/URI").getStringValue());
                result.push_back(link);
            }
        }
    } catch (const std::exception&) {
        result.clear();
    }
    return result;
}
