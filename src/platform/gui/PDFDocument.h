#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QImage;

/// A PDF document the 2-D library can draw: its pages, their sizes in points (their media boxes)
/// and each page rendered into a bitmap. Built on QtPdf (PDFium).
///
/// Not thread-safe: a document is used on one thread at a time.
class PDFDocument : public Object {
    TV_OBJECT(PDFDocument)
public:
    /// The document in the bytes, or null when they are not a readable PDF (or have no page).
    static Ref<PDFDocument> fromData(const QByteArray& data);
    static Ref<PDFDocument> fromFile(const QString& path);

    int pageCount() const;
    /// The page's size in points, 0 × 0 for a page it does not have (pages count from 0).
    Size pageSize(int page) const;
    /// The page scaled into a bitmap of the size in pixels, on a transparent background; a null
    /// image for a page it does not have or an empty size.
    QImage renderPage(int page, int pixelsWide, int pixelsHigh) const;
    const QByteArray& data() const noexcept { return m_data; }

protected:
    PDFDocument();
    ~PDFDocument() override;

private:
    class Private;
    std::unique_ptr<Private> d;
    QByteArray m_data;
};
