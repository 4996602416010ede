#include "KRDLayerInfo.h"

#include "KRDAlignmentGuideInfo.h"
#include "KRDDrawableInfo.h"
#include "KRDDrawableStorage.h"
#include "KRDPageInfo.h"

#include "KRAArrayAdditions.h"
#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLCodingAddition.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "Bundle.h"
#include "Exception.h"
#include "Format.h"
#include "MutableArray.h"
#include "MutableSet.h"
#include "NotificationCenter.h"
#include "Number.h"
#include "Range.h"
#include "String.h"

TV_DEFINE_CLASS(KRDLayerInfo, Object)

const QString KRDLayerPageChangedNotification = QStringLiteral("KRDLayerPageChangedNotification");

namespace {

[[maybe_unused]] const bool gKRDLayerInfoFactorySet = [] {
    KRDLayerInfo::staticClass().setFactory([] { return Ref<Object>(KRDLayerInfo::make()); });
    return true;
}();

KRDDrawableInfo* layerInfoDrawableAt(const MutableArray& drawables, std::size_t index)
{
    return static_cast<KRDDrawableInfo*>(drawables.objectAtIndex(index).get());
}

QString layerInfoLocalized(const char* key)
{
    const QString text = QString::fromUtf8(key);
    Ref<Bundle> bundle = Bundle::forClass(KRDLayerInfo::staticClass());
    return bundle ? bundle->localizedString(text, text) : text;
}

} // namespace

Size KRDLayer::pageSize() const
{
    KRDPageInfo* holder = page();
    return holder ? holder->size() : Size();
}

Ref<KRDLayerInfo> KRDLayerInfo::make(Ref<Object> type)
{
    Ref<KRDLayerInfo> layer = Ref<KRDLayerInfo>::adopt(new KRDLayerInfo);
    layer->p_setType(std::move(type));
    layer->p_setPage(nullptr);
    return layer;
}

KRDLayerInfo::KRDLayerInfo()
{
    p_setDrawables(MutableArray::make());
    p_setGuides(MutableSet::make());
}

KRDLayerInfo::~KRDLayerInfo()
{
    // Drawables and guides may outlive their layer (an undo record holds them): none keeps a link
    // to a layer that is gone.
    for (const Ref<Object>& object : m_drawables->objects()) {
        auto* drawable = static_cast<KRDDrawableInfo*>(object.get());
        if (drawable->layer() == this)
            drawable->setLayer(nullptr);
    }
    for (Object* object : *m_guides) {
        auto* guide = static_cast<KRDAlignmentGuideInfo*>(object);
        if (guide->layer() == this)
            guide->setLayer(nullptr);
    }
}

void KRDLayerInfo::p_setPage(KRDPageInfo* page)
{
    m_page = page;
    NotificationCenter::defaultCenter().postNotificationName(KRDLayerPageChangedNotification, this);
}

void KRDLayerInfo::p_setDrawables(Ref<MutableArray> drawables)
{
    m_drawables = std::move(drawables);
}

void KRDLayerInfo::p_setGuides(Ref<MutableSet> guides)
{
    m_guides = std::move(guides);
}

Ref<MutableArray> KRDLayerInfo::drawables() const
{
    return objectCast<MutableArray>(m_drawables->mutableCopy());
}

const std::vector<Ref<Object>>& KRDLayerInfo::drawableEnumerator() const
{
    return m_drawables->objects();
}

bool KRDLayerInfo::hasDrawables() const
{
    return !m_drawables->isEmpty();
}

KRDDrawableInfo* KRDLayerInfo::drawableAtZOrder(std::uint32_t zOrder) const
{
    return layerInfoDrawableAt(*m_drawables, zOrder);
}

std::uint32_t KRDLayerInfo::indexOfDrawableIdenticalTo(const KRDDrawableInfo* drawable) const
{
    return m_drawables->indexOfObjectIdenticalTo(drawable);
}

std::uint32_t KRDLayerInfo::maxDrawableZOrder() const
{
    return std::uint32_t(m_drawables->count());
}

void KRDLayerInfo::addDrawable(KRDDrawableInfo& drawable)
{
    if (indexOfDrawableIdenticalTo(&drawable) != Range::NotFound) {
        KRU_FAIL("[KRDLayerInfo addDrawable:] -- drawable already contained in receiver.");
        return;
    }
    drawable.setLayer(this);
    m_drawables->addObject(Ref<Object>::retain(&drawable));
}

void KRDLayerInfo::removeDrawable(KRDDrawableInfo& drawable)
{
    const std::uint32_t index = indexOfDrawableIdenticalTo(&drawable);
    if (index == Range::NotFound) {
        KRU_FAIL("[KRDLayerInfo removeDrawable:] -- drawable not contained in receiver.");
        return;
    }
    drawable.setLayer(nullptr);
    m_drawables->removeObjectAtIndex(index);
}

std::uint32_t KRDLayerInfo::layerDrawablesCountInDrawables(const Array& drawables) const
{
    std::uint32_t count = 0;
    for (const Ref<Object>& object : drawables) {
        const auto* drawable = objectCast<KRDDrawableInfo>(object.get());
        if (drawable && drawable->layer() == this)
            ++count;
    }
    return count;
}

void KRDLayerInfo::insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder)
{
    if (zOrder > maxDrawableZOrder())
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDLayerInfo insertDrawable:zOrder:] -- zOrder is out of bounds."));
    if (indexOfDrawableIdenticalTo(&drawable) != Range::NotFound)
        raiseException(ExceptionName::InternalInconsistency,
            QStringLiteral("[KRDLayerInfo insertDrawable:zOrder:] -- drawable already contained in receiver."));
    drawable.setLayer(this);
    m_drawables->insertObject(Ref<Object>::retain(&drawable), zOrder);
}

void KRDLayerInfo::setDrawables(const Array& drawables)
{
    // Held until the end, so that a drawable in both lists survives the clearing.
    Ref<MutableArray> previous = m_drawables;
    for (const Ref<Object>& object : previous->objects())
        static_cast<KRDDrawableInfo*>(object.get())->setLayer(nullptr);
    Ref<MutableArray> next = MutableArray::make();
    for (const Ref<Object>& object : drawables) {
        auto* drawable = objectCast<KRDDrawableInfo>(object.get());
        // One entry per drawable, whatever the caller's list repeats.
        if (!drawable || next->indexOfObjectIdenticalTo(drawable) != Range::NotFound)
            continue;
        drawable->setLayer(this);
        next->addObject(object);
    }
    p_setDrawables(next);
}

void KRDLayerInfo::moveDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder)
{
    const std::uint32_t index = indexOfDrawableIdenticalTo(&drawable);
    if (index == Range::NotFound) {
        KRU_FAIL("Cannot move drawable not contained in the layer.");
        return;
    }
    if (zOrder >= maxDrawableZOrder()) {
        KRU_FAIL("Cannot move drawable to z order exceeding drawables in layer.");
        return;
    }
    if (index == zOrder || maxDrawableZOrder() < 2)
        return;
    Ref<Object> held = m_drawables->objectAtIndex(index);
    m_drawables->removeObjectAtIndex(index);
    m_drawables->insertObject(held, zOrder);
}

void KRDLayerInfo::setZOrderingOfDrawables(const Array* orderedDrawables)
{
    if (!orderedDrawables) {
        KRU_FAIL("[KRDLayerInfo setZOrderingOfDrawables] -- orderedDrawables is nil.");
        return;
    }
    // The same drawables by identity: as many, each listed here once.
    bool same = orderedDrawables->count() == m_drawables->count();
    for (std::size_t i = 0; same && i < orderedDrawables->count(); ++i) {
        const Object* object = orderedDrawables->objectAtIndex(i).get();
        same = m_drawables->indexOfObjectIdenticalTo(object) != Range::NotFound
            && orderedDrawables->indexOfObjectIdenticalTo(object) == i;
    }
    if (!same) {
        KRU_FAIL("[KRDLayerInfo setZOrderingOfDrawables] -- orderedDrawables does not contain the same drawables as the "
                 "receiver.");
        return;
    }
    p_setDrawables(objectCast<MutableArray>(orderedDrawables->mutableCopy()));
}

Ref<MutableSet> KRDLayerInfo::guides() const
{
    return objectCast<MutableSet>(m_guides->mutableCopy());
}

bool KRDLayerInfo::hasGuides() const
{
    return m_guides && !m_guides->isEmpty();
}

void KRDLayerInfo::addGuide(KRDAlignmentGuideInfo& guide)
{
    // The set keeps a guide already there that equals this one; this guide then stays out, and
    // must not believe it is in.
    const Ref<Object> present = m_guides->member(&guide);
    if (present && present.get() != &guide)
        return;
    guide.setLayer(this);
    m_guides->addObject(Ref<Object>::retain(&guide));
}

void KRDLayerInfo::removeGuide(KRDAlignmentGuideInfo& guide)
{
    // Only this very guide leaves: removing by equality would take out an equal guide that is in.
    if (m_guides->member(&guide).get() != &guide)
        return;
    guide.setLayer(nullptr);
    m_guides->removeObject(&guide);
}

Ref<Array> KRDLayerInfo::archivedDrawables() const
{
    Ref<MutableArray> written = MutableArray::make();
    for (const Ref<Object>& object : m_drawables->objects()) {
        if (!static_cast<KRDDrawableInfo*>(object.get())->isDegenerate())
            written->addObject(object);
    }
    return written;
}

bool KRDLayerInfo::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    if (!other || !other->isKindOfClass(objectClass()))
        return false;
    const auto* layer = static_cast<const KRDLayerInfo*>(other);
    const bool sameType = m_type == layer->m_type || (m_type && m_type->isEqual(layer->m_type.get()));
    return sameType && m_drawables->isEqual(layer->m_drawables.get()) && m_guides->isEqual(layer->m_guides.get());
}

std::size_t KRDLayerInfo::hash() const
{
    return qHash(className());
}

void KRDEncodeLayerType(Object& layer, Object* type, KRAXMLArchiver& archiver, xmlNodePtr node)
{
    if (!type || !kraxmlCodingFor(type))
        raiseException(ExceptionName::InternalInconsistency,
            formatted("Trying to encode array %p, but %p doesn't conform to KRAXMLCoding", static_cast<const void*>(&layer),
                static_cast<const void*>(type)));
    Ref<Array> types = Array::make({Ref<Object>::retain(type)});
    archiver.encodeObjectAsChildOf(types.get(), node, "type", KeyrackNamespace);
}

bool KRDDecodeLayerType(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, Ref<Object>& type)
{
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "type");
    if (!child) {
        KRULog(1, "Could not find type node.");
        return false;
    }
    Ref<Array> types = objectCast<Array>(unarchiver.createObjectOfClass(&Array::staticClass(), child));
    if (types && types->count() == 1)
        type = types->objectAtIndex(0);
    else
        KRULog(1, "No type on node %p, assuming none.", static_cast<const void*>(node));
    return true;
}

void KRDLayerInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    KRDEncodeLayerType(*this, m_type.get(), archiver, node);
    Ref<Array> written;
    if (m_page && m_page->storage())
        written = m_page->storage()->archiveDrawablesForLayer(*this, version, archiver);
    if (!written)
        written = archivedDrawables();
    archiver.encodeObjectAsChildOf(written.get(), node, "drawables", KeyrackNamespace);
    archiver.encodeObjectAsChildOf(m_guides.get(), node, "guides", KeyrackNamespace);
}

Ref<Object> KRDLayerInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    Ref<Object> type;
    if (!KRDDecodeLayerType(unarchiver, node, type))
        return nullptr;
    p_setType(type);

    xmlNodePtr drawablesNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "drawables");
    if (!drawablesNode) {
        KRULog(1, "Could not find layers node.");
        return nullptr;
    }
    // A drawable that cannot be read costs that drawable, not the layer.
    unarchiver.setMetadata(Number::fromBool(true), kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
    Ref<MutableArray> drawables
        = objectCast<MutableArray>(unarchiver.createObjectOfClass(&MutableArray::staticClass(), drawablesNode));
    if (Ref<Array> failed = objectCast<Array>(unarchiver.metadataForKey(kKRAArrayErrorNodeIDs)); failed && !failed->isEmpty()) {
        KRULog(1, "initializing drawables for layer %p, got errors on these nodes: %@", static_cast<const void*>(this),
            failed.get());
        unarchiver.reportError(layerInfoLocalized("Missing Object"), layerInfoLocalized("One or more objects are missing."),
            0, failed);
    }
    unarchiver.clearMetadataForKey(kKRANoteBadArrayComponentsInMetadataRatherThanFailing);
    unarchiver.clearMetadataForKey(kKRAArrayErrorNodeIDs);
    if (!drawables) {
        KRULog(1, "No layers on node %p, assuming none.", static_cast<const void*>(drawablesNode));
    } else {
        // Only drawables, each once: a damaged document must not list one twice.
        KRDLayerInfo::setDrawables(*drawables);
    }

    xmlNodePtr guidesNode = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "guides");
    if (!guidesNode) {
        KRULog(1, "Could not find guides node.");
        return nullptr;
    }
    Ref<Set> guides = objectCast<Set>(unarchiver.createObjectOfClass(&MutableSet::staticClass(), guidesNode));
    if (!guides) {
        KRULog(1, "No guides on node %p, assuming none.", static_cast<const void*>(guidesNode));
    } else {
        Ref<MutableSet> kept = MutableSet::make();
        for (Object* object : *guides) {
            if (auto* guide = objectCast<KRDAlignmentGuideInfo>(object)) {
                guide->setLayer(this);
                kept->addObject(Ref<Object>::retain(guide));
            }
        }
        p_setGuides(kept);
    }
    return Ref<Object>::retain(this);
}
