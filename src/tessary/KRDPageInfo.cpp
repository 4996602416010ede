#include "KRDPageInfo.h"

#include "KRDAffineGeometry.h"
#include "KRDAlignmentGuideInfo.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableStorage.h"
#include "KRDLayer.h"
#include "KRDLayerInfo.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRULog.h"

#include "Dictionary.h"
#include "Exception.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "NotificationCenter.h"
#include "Range.h"
#include "String.h"

TV_DEFINE_CLASS(KRDPageInfo, Object)

namespace {

/// Pages written for versions up to this one store a plain size instead of a geometry.
constexpr KRAVersion kKRDPageInfoLastSizeVersion = 72005120199ULL;

[[maybe_unused]] const bool gKRDPageInfoFactorySet = [] {
    KRDPageInfo::staticClass().setFactory([] { return Ref<Object>(KRDPageInfo::make()); });
    return true;
}();

KRDLayer* pageInfoLayerOf(const Object* object)
{
    return dynamic_cast<KRDLayer*>(const_cast<Object*>(object));
}

} // namespace

Ref<KRDPageInfo> KRDPageInfo::make(Size size)
{
    Ref<KRDPageInfo> page = makeWithGeometry(nullptr);
    page->m_geometry->setSize(size);
    return page;
}

Ref<KRDPageInfo> KRDPageInfo::makeWithGeometry(const KRDAffineGeometry* geometry)
{
    Ref<KRDPageInfo> page = Ref<KRDPageInfo>::adopt(new KRDPageInfo);
    page->m_geometry = geometry ? objectCast<KRDAffineGeometry>(geometry->copy()) : KRDAffineGeometry::create();
    return page;
}

KRDPageInfo::KRDPageInfo()
{
    p_setLayers(MutableArray::make());
}

KRDPageInfo::~KRDPageInfo()
{
    // A layer held elsewhere after its page goes must not point to it.
    for (const Ref<Object>& object : m_layers->objects()) {
        KRDLayer* layer = pageInfoLayerOf(object.get());
        if (layer && layer->page() == this)
            layer->setPage(nullptr);
    }
}

void KRDPageInfo::p_setLayers(Ref<MutableArray> layers)
{
    m_layers = std::move(layers);
}

Size KRDPageInfo::size() const
{
    return m_geometry->size();
}

void KRDPageInfo::p_setSize(Size size)
{
    m_geometry->setSize(size);
}

void KRDPageInfo::setSize(Size size)
{
    const Size current = this->size();
    if (current == size)
        return;
    Ref<MutableSet> changed = MutableSet::make();
    if (current.width != size.width)
        changed->addObject(str(KRDWidthProperty));
    if (current.height != size.height)
        changed->addObject(str(KRDHeightProperty));
    p_setSize(size);
    p_sendChangeNotificationForProperties(*changed);
}

void KRDPageInfo::p_sendChangeNotificationForProperties(const Set& properties)
{
    if (!m_storage || properties.isEmpty() || !m_storage->notificationCenter())
        return;
    m_storage->notificationCenter()->postNotificationName(KRDPropertiesChangedNotification, this,
        Dictionary::make({{str(KRDPropertiesChangedNotificationPropertiesKey), properties.copy()}}));
}

void KRDPageInfo::setGeometry(Ref<KRDAffineGeometry> geometry)
{
    if (geometry)
        m_geometry = std::move(geometry);
}

Ref<KRDAffineGeometry> KRDPageInfo::convertGeometryFromPage(const KRDAffineGeometry& geometry) const
{
    Ref<KRDAffineGeometry> converted = objectCast<KRDAffineGeometry>(geometry.copy());
    converted->appendGeometry(m_geometry.get());
    return converted;
}

Ref<KRDAffineGeometry> KRDPageInfo::convertGeometryToPage(const KRDAffineGeometry& geometry) const
{
    return geometry.geometryRelativeToGeometry(m_geometry.get());
}

void KRDPageInfo::setStorageOnChildrenAfterLoad(KRDDrawableStorage* storage)
{
    p_setStorage(storage);
    for (const Ref<Object>& object : m_layers->objects()) {
        auto* layer = objectCast<KRDLayerInfo>(object.get());
        if (!layer)
            continue;
        for (std::uint32_t z = 0; z < layer->maxDrawableZOrder(); ++z)
            layer->drawableAtZOrder(z)->setStorage(storage);
        Ref<MutableSet> guides = layer->guides();
        for (Object* guide : *guides)
            static_cast<KRDAlignmentGuideInfo*>(guide)->setStorage(storage);
    }
}

Ref<MutableArray> KRDPageInfo::layers() const
{
    return objectCast<MutableArray>(m_layers->mutableCopy());
}

KRDLayer* KRDPageInfo::layerAtZOrder(std::uint32_t zOrder) const
{
    return pageInfoLayerOf(m_layers->objectAtIndex(zOrder).get());
}

std::uint32_t KRDPageInfo::maxLayerZOrder() const
{
    return std::uint32_t(m_layers->count());
}

KRDLayer* KRDPageInfo::layerForType(const Object* type) const
{
    for (const Ref<Object>& object : m_layers->objects()) {
        KRDLayer* layer = pageInfoLayerOf(object.get());
        if (layer && (layer->type() == type || (layer->type() && layer->type()->isEqual(type))))
            return layer;
    }
    return nullptr;
}

std::uint32_t KRDPageInfo::p_indexOfLayer(const Object& layer) const
{
    return m_layers->indexOfObjectIdenticalTo(&layer);
}

void KRDPageInfo::addLayer(Object& layer)
{
    KRDLayer* asLayer = pageInfoLayerOf(&layer);
    if (!asLayer)
        raiseException(ExceptionName::InvalidArgument, QStringLiteral("[KRDPageInfo addLayer:] -- object is not a layer."));
    if (p_indexOfLayer(layer) != Range::NotFound)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDPageInfo addLayer:] -- layer already contained in receiver."));
    asLayer->setPage(this);
    m_layers->addObject(Ref<Object>::retain(&layer));
}

void KRDPageInfo::insertLayer(Object& layer, std::uint32_t zOrder)
{
    KRDLayer* asLayer = pageInfoLayerOf(&layer);
    if (!asLayer)
        raiseException(
            ExceptionName::InvalidArgument, QStringLiteral("[KRDPageInfo insertLayer:zOrder:] -- object is not a layer."));
    if (zOrder > maxLayerZOrder())
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDPageInfo insertLayer:zOrder:] -- zOrder is out of bounds."));
    if (p_indexOfLayer(layer) != Range::NotFound)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDPageInfo insertLayer:zOrder:] -- layer already contained in receiver."));
    asLayer->setPage(this);
    m_layers->insertObject(Ref<Object>::retain(&layer), zOrder);
}

void KRDPageInfo::removeLayer(Object& layer)
{
    const std::uint32_t index = p_indexOfLayer(layer);
    if (index == Range::NotFound)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDPageInfo removeLayer:] -- layer not contained in receiver."));
    Ref<Object> held = Ref<Object>::retain(&layer);
    pageInfoLayerOf(&layer)->setPage(nullptr);
    m_layers->removeObjectAtIndex(index);
}

bool KRDPageInfo::containsDrawables() const
{
    for (const Ref<Object>& object : m_layers->objects()) {
        KRDLayer* layer = pageInfoLayerOf(object.get());
        if (layer && layer->maxDrawableZOrder() > 0)
            return true;
    }
    return false;
}

bool KRDPageInfo::containsGuides() const
{
    for (const Ref<Object>& object : m_layers->objects()) {
        KRDLayer* layer = pageInfoLayerOf(object.get());
        if (layer && layer->hasGuides())
            return true;
    }
    return false;
}

bool KRDPageInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isKindOfClass(objectClass()))
        return false;
    const auto* page = static_cast<const KRDPageInfo*>(other);
    return size() == page->size() && m_layers->isEqual(page->m_layers.get());
}

std::size_t KRDPageInfo::hash() const
{
    return qHash(className());
}

void KRDPageInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    if (version > kKRDPageInfoLastSizeVersion)
        archiver.encodeObjectAsChildOf(m_geometry.get(), node, "geometry", KeyrackNamespace);
    else
        kraxmlCreateSizeChild(node, KeyrackNamespace, "size", size());
    archiver.encodeObjectAsChildOf(m_layers.get(), node, "layers", KeyrackNamespace);
}

Ref<Object> KRDPageInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    if (xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "geometry")) {
        Ref<KRDAffineGeometry> geometry
            = objectCast<KRDAffineGeometry>(unarchiver.createObjectOfClass(&KRDAffineGeometry::staticClass(), child));
        if (!geometry) {
            KRULog(1, "initializing KRDPageInfo, could not get geometry.  Returning nil.");
            return nullptr;
        }
        m_geometry = geometry;
    } else {
        if (version > kKRDPageInfoLastSizeVersion)
            KRULog(10, "initializing KRDPageInfo, did not find expected geometry.");
        Size size;
        if (!kraxmlPopulateSizeFromChild(node, KeyrackNamespace, "size", &size)) {
            KRULog(1, "initializing KRDPageInfo, could not get size.  Returning nil.");
            return nullptr;
        }
        // A size the geometry cannot take (negative, not a number) yields no page, never an
        // exception out of the reader.
        try {
            m_geometry = KRDAffineGeometry::create();
            m_geometry->setSize(size);
        } catch (const Exception&) {
            KRULog(1, "Could not create page.");
            return nullptr;
        }
    }
    xmlNodePtr layersNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "layers");
    if (!layersNode) {
        KRULog(1, "Could not create layers.");
        return nullptr;
    }
    Ref<MutableArray> layers
        = objectCast<MutableArray>(unarchiver.createObjectOfClass(&MutableArray::staticClass(), layersNode));
    if (!layers) {
        KRULog(1, "No layers on node %p, assuming none.", static_cast<const void*>(layersNode));
        return Ref<Object>::retain(this);
    }
    Ref<MutableArray> kept = MutableArray::make();
    for (const Ref<Object>& object : layers->objects()) {
        KRDLayer* layer = pageInfoLayerOf(object.get());
        // Only layers, each once: the page link of anything else would mean nothing.
        if (!layer || kept->indexOfObjectIdenticalTo(object.get()) != Range::NotFound)
            continue;
        layer->setPage(this);
        kept->addObject(object);
    }
    p_setLayers(kept);
    return Ref<Object>::retain(this);
}
