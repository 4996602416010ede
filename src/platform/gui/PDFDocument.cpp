#include "PDFDocument.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPdfDocument>

TV_DEFINE_CLASS(PDFDocument, Object)

class PDFDocument::Private {
public:
    QBuffer buffer;
    QPdfDocument document;
};

PDFDocument::PDFDocument() : d(std::make_unique<Private>()) {}

PDFDocument::~PDFDocument()
{
    d->document.close();
}

Ref<PDFDocument> PDFDocument::fromData(const QByteArray& data)
{
    if (!data.startsWith("%PDF"))
        return nullptr;
    Ref<PDFDocument> document = Ref<PDFDocument>::adopt(new PDFDocument);
    document->m_data = data;
    // The buffer is complete and seekable, so the document is read before `load` returns.
    document->d->buffer.setData(document->m_data);
    document->d->buffer.open(QIODevice::ReadOnly);
    document->d->document.load(&document->d->buffer);
    if (document->d->document.status() != QPdfDocument::Status::Ready || document->d->document.pageCount() < 1)
        return nullptr;
    return document;
}

Ref<PDFDocument> PDFDocument::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return fromData(file.readAll());
}

int PDFDocument::pageCount() const
{
    return d->document.pageCount();
}

Size PDFDocument::pageSize(int page) const
{
    if (page < 0 || page >= pageCount())
        return {};
    const QSizeF size = d->document.pagePointSize(page);
    return {float(size.width()), float(size.height())};
}

QImage PDFDocument::renderPage(int page, int pixelsWide, int pixelsHigh) const
{
    if (page < 0 || page >= pageCount() || pixelsWide <= 0 || pixelsHigh <= 0)
        return {};
    QImage image = d->document.render(page, QSize(pixelsWide, pixelsHigh));
    if (image.isNull())
        return image;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
