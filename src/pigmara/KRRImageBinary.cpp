#include "KRRImageBinary.h"

#include "KRRBitmapRenderer.h"
#include "KRRDummyImageRenderer.h"
#include "KRRPDFRenderer.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KREDataManager.h"

#include "KRULog.h"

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

bool KRRImageBinary::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* binary = dynamic_cast<const KRRImageBinary*>(other);
    if (!binary || !m_data || !binary->m_data)
        return false;
    return m_data == binary->m_data || m_data->isEqual(binary->m_data.get());
}

std::size_t KRRImageBinary::hash() const
{
    return m_data ? m_data->hash() : 0;
}

void KRRImageBinary::registerForArchiving()
{
    staticClass().setFactory([] { return Ref<Object>(Ref<KRRImageBinary>::adopt(new KRRImageBinary)); });
}

void KRRImageBinary::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    if (m_data)
        archiver.encodeObjectAsChildOf(m_data.get(), node, "data", KeyrackNamespace);
}

Ref<Object> KRRImageBinary::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "data");
    Ref<KREData> data =
        child ? objectCast<KREData>(unarchiver.createObjectOfClass(&KREData::staticClass(), child)) : nullptr;
    if (!data) {
        KRULog(1, "Initializing image binary, could not get data.  Returning nil.");
        return nullptr;
    }
    m_data = std::move(data);
    return Ref<Object>::retain(this);
}
