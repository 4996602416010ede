#include "KRRImageBinary.h"

#include "KRRBitmapRenderer.h"
#include "KRRDummyImageRenderer.h"
#include "KRRPDFRenderer.h"

#include "KREData.h"
#include "KREDataManager.h"

#include "BitmapImageRep.h"
#include "PDFDocument.h"

#include <QFileInfo>

TV_DEFINE_CLASS(KRRImageBinary, Object)

namespace {

/// The size the broken-image placeholder takes when the bytes say nothing of the image's size.
constexpr Size kImageBinaryBrokenSize{100, 100};

} // namespace

KRRImageBinary::KRRImageBinary(KREData* data) : m_data(Ref<KREData>::retain(data)) {}

KRRImageBinary::~KRRImageBinary() = default;

Ref<KRRImageBinary> KRRImageBinary::imageBinaryFromFile(const QString& path, KREDataManager& dataManager)
{
    Ref<KREData> data = dataManager.dataFromFilePath(path, QFileInfo(path).fileName(), true);
    return data ? imageBinaryWithData(data.get()) : nullptr;
}

Ref<KRRImageBinary> KRRImageBinary::imageBinaryWithData(KREData* data)
{
    if (!data)
        return nullptr;
    return Ref<KRRImageBinary>::adopt(new KRRImageBinary(data));
}

KRRImageRenderer* KRRImageBinary::imageRenderer()
{
    if (m_renderer)
        return m_renderer.get();
    const QByteArray bytes = m_data->data();
    if (Ref<PDFDocument> document = PDFDocument::fromData(bytes))
        m_renderer = KRRPDFRenderer::imageRendererWithPDFRef(document.get());
    else if (Ref<BitmapImageRep> rep = BitmapImageRep::fromData(bytes))
        m_renderer = KRRBitmapRenderer::imageRendererWithImageRef(rep->toImage());
    if (!m_renderer)
        m_renderer = KRRDummyImageRenderer::brokenImageRendererWithSize(kImageBinaryBrokenSize);
    return m_renderer.get();
}
