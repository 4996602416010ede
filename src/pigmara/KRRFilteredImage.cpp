#include "KRRFilteredImage.h"

#include "KRRImageBinary.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KREData.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "String.h"

#include <mutex>

const char* const kKRRLeveledProperty = "kKRRLeveled";

TV_DEFINE_CLASS(KRRFilteredImage, Object)

KRRFilteredImage::KRRFilteredImage(KRRImageBinary* unfilteredImage, KREDataManager* dataManager)
    : m_unfilteredImage(Ref<KRRImageBinary>::retain(unfilteredImage)), m_dataManager(dataManager)
{
}

KRRFilteredImage::~KRRFilteredImage()
{
    // A picture that goes while still counted gives its use back, so its data is not kept for
    // nobody.
    if (m_usageCount > 0 && m_unfilteredImage)
        m_unfilteredImage->decrementUsageCount();
}

Ref<KRRFilteredImage> KRRFilteredImage::create(KRRImageBinary* unfilteredImage, KREDataManager* dataManager)
{
    if (!unfilteredImage)
        return nullptr;
    return Ref<KRRFilteredImage>::adopt(new KRRFilteredImage(unfilteredImage, dataManager));
}

void KRRFilteredImage::setUnfilteredImage(KRRImageBinary* image)
{
    KRU_PARAMETER_ASSERT(image);
    if (!image || image == m_unfilteredImage.get())
        return;
    Ref<KRRImageBinary> old = std::move(m_unfilteredImage);
    m_unfilteredImage = Ref<KRRImageBinary>::retain(image);
    if (m_usageCount > 0) {
        m_unfilteredImage->incrementUsageCount();
        if (old)
            old->decrementUsageCount();
    }
}

Ref<Set> KRRFilteredImage::filteredImageProperties()
{
    static const Ref<Set> properties = Set::make({String::make(QString::fromLatin1(kKRRLeveledProperty))});
    return properties;
}

void KRRFilteredImage::incrementUsageCount()
{
    if (++m_usageCount == 1 && m_unfilteredImage)
        m_unfilteredImage->incrementUsageCount();
}

void KRRFilteredImage::decrementUsageCount()
{
    if (m_usageCount == 0) {
        KRU_FAIL("Attempt to decrement the usage count of KRRFilteredImage <%p> whose usage count is 0",
                 static_cast<const void*>(this));
        return;
    }
    if (--m_usageCount == 0 && m_unfilteredImage)
        m_unfilteredImage->decrementUsageCount();
}

Ref<Object> KRRFilteredImage::copy() const
{
    return Ref<Object>(Ref<KRRFilteredImage>::adopt(new KRRFilteredImage(m_unfilteredImage.get(), m_dataManager)));
}

bool KRRFilteredImage::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* image = dynamic_cast<const KRRFilteredImage*>(other);
    if (!image || &image->objectClass() != &objectClass())
        return false;
    if (image->m_unfilteredImage == m_unfilteredImage)
        return true;
    if (!image->m_unfilteredImage || !m_unfilteredImage)
        return false;
    const KREData* mine = m_unfilteredImage->data();
    const KREData* theirs = image->m_unfilteredImage->data();
    return mine && theirs && (mine == theirs || mine->isEqual(theirs));
}

std::size_t KRRFilteredImage::hash() const
{
    return std::hash<QString>()(objectClass().name());
}

void KRRFilteredImage::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion)
{
    archiver.encodeObjectAsChildOf(m_unfilteredImage.get(), node, "unfiltered", KeyrackNamespace);
}

Ref<Object> KRRFilteredImage::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion)
{
    Ref<KRRImageBinary> image;
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "unfiltered"))
        image = objectCast<KRRImageBinary>(unarchiver.createObjectOfClass(&KRRImageBinary::staticClass(), child));
    if (!image) {
        KRULog(1, "initializing filtered image, could not get unfiltered image.  returning nil.");
        return nullptr;
    }
    m_unfilteredImage = std::move(image);
    m_dataManager = unarchiver.dataManager();
    return Ref<Object>::retain(this);
}

void KRRFilteredImage::registerArchivingFactories()
{
    static std::once_flag once;
    std::call_once(once, [] {
        staticClass().setFactory(
            [] { return Ref<Object>(Ref<KRRFilteredImage>::adopt(new KRRFilteredImage(nullptr, nullptr))); });
    });
}
