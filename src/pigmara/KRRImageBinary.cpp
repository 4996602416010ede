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
#include "KRUAssert.h"
#include "KRULog.h"

#include "BitmapImageRep.h"

#include <QImageReader>
#include "PDFDocument.h"

#include <QFileInfo>

#include <mutex>

TV_DEFINE_CLASS(KRRImageBinary, Object)

// The key's text is the one stored documents and peers use, misspelling included.
const QString kKRRSuppressFailedFileSaveWarnings = QStringLiteral("KRRSuppressFailedFileSaveWarnigs");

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

Ref<KRRImageBinary> KRRImageBinary::imageBinaryFromApplicationPath(const QString& path, const QString& displayName,
                                                                   KREDataManager& dataManager)
{
    if (path.isEmpty())
        return nullptr;
    Ref<KREData> data = dataManager.dataFromApplicationPath(path, displayName, true);
    return data ? imageBinaryWithData(data.get()) : nullptr;
}

bool KRRImageBinary::isCorrupted()
{
    if (!m_data)
        return false;
    imageRenderer();
    return m_data->isCorrupt();
}

KRRImageRenderer* KRRImageBinary::imageRenderer()
{
    if (m_renderer)
        return m_renderer.get();
    const QByteArray bytes = m_data ? m_data->data() : QByteArray();
    if (Ref<PDFDocument> document = PDFDocument::fromData(bytes))
        m_renderer = KRRPDFRenderer::imageRendererWithPDFRef(document.get());
    else if (Ref<BitmapImageRep> rep = BitmapImageRep::fromData(bytes))
        m_renderer = KRRBitmapRenderer::imageRendererWithImageRef(rep->toImage());
    if (!m_renderer) {
        m_renderer = KRRDummyImageRenderer::brokenImageRendererWithSize(kImageBinaryBrokenSize);
        // Bytes that are there but decode as nothing are a damaged file, not a missing one.
        if (m_data && !bytes.isEmpty())
            m_data->setCorrupt(true);
    }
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

Ref<KRRImageBinary> KRRImageBinary::unsharedImageBinaryWithData(const QByteArray& bytes, const QString& name,
                                                                std::uint32_t type, KREDataManager* dataManager)
{
    if (bytes.isEmpty())
        return nullptr;
    Ref<KREData> data = dataManager ? dataManager->dataFromNSData(bytes, name, type, false)
                                    : KREData::createWithNSData(bytes, name, type);
    return imageBinaryWithData(data.get());
}

Size KRRImageBinary::naturalImageSize()
{
    if (m_naturalSize.width == 0 && m_naturalSize.height == 0 && m_data)
        m_naturalSize = imageRenderer()->naturalSize();
    if (m_naturalSize.width == 0 && m_naturalSize.height == 0)
        return kImageBinaryBrokenSize;
    return m_naturalSize;
}

void KRRImageBinary::incrementUsageCount()
{
    if (++m_usageCount == 1 && m_data)
        m_data->incrementUsageCount();
}

void KRRImageBinary::decrementUsageCount()
{
    if (m_usageCount == 0) {
        KRU_FAIL("Attempt to decrement the usage count of KRRImageBinary <%p> whose usage count is 0",
                 static_cast<const void*>(this));
        return;
    }
    if (--m_usageCount == 0 && m_data)
        m_data->decrementUsageCount();
}

void KRRImageBinary::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    // A size not learned yet is learned from bytes at hand; a binary without them keeps its own.
    if (m_naturalSize.width == 0 && m_naturalSize.height == 0 && m_data && !m_data->data().isEmpty())
        m_naturalSize = imageRenderer()->naturalSize();
    kraxmlCreateSizeChild(node, KeyrackNamespace, "size", m_naturalSize);
    archiver.encodeObjectAsChildOf(m_data.get(), node, "data", KeyrackNamespace);
}

Ref<Object> KRRImageBinary::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    Size size{0, 0};
    if (kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "size", &size))
        m_naturalSize = size;
    Ref<KREData> data;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "data"))
        data = objectCast<KREData>(unarchiver.createObjectOfClass(&KREData::staticClass(), child));
    if (!data) {
        KRULog(1, "Initializing image binary, could not get data.  Returning nil.");
        return nullptr;
    }
    m_data = std::move(data);
    m_renderer = nullptr;
    return Ref<Object>::retain(this);
}

void KRRImageBinary::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory([] { return Ref<Object>(Ref<KRRImageBinary>::adopt(new KRRImageBinary(nullptr))); });
    });
}

const QStringList& KRRImageBinary::imageFileTypes()
{
    static const QStringList types = [] {
        QStringList list{QStringLiteral("pdf")};
        for (const QByteArray& format : QImageReader::supportedImageFormats()) {
            const QString extension = QString::fromLatin1(format).toLower();
            if (!list.contains(extension))
                list << extension;
        }
        return list;
    }();
    return types;
}
