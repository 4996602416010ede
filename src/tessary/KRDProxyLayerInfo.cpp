#include "KRDProxyLayerInfo.h"

#include "KRDLayerInfo.h"

#include "KRACommon.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLAttributes.h"
#include "KRAXMLUnarchiver.h"
#include "KRUAssert.h"
#include "KRULog.h"

#include "MutableArray.h"
#include "MutableSet.h"

TV_DEFINE_CLASS(KRDProxyLayerInfo, Object)

namespace {

[[maybe_unused]] const bool gKRDProxyLayerInfoFactorySet = [] {
    KRDProxyLayerInfo::staticClass().setFactory([] { return Ref<Object>(KRDProxyLayerInfo::make()); });
    return true;
}();

} // namespace

Ref<KRDProxyLayerInfo> KRDProxyLayerInfo::make(Ref<Object> type, Ref<Object> concreteLayer)
{
    Ref<KRDProxyLayerInfo> proxy = Ref<KRDProxyLayerInfo>::adopt(new KRDProxyLayerInfo);
    proxy->p_setType(std::move(type));
    proxy->p_setConcreteLayer(std::move(concreteLayer));
    proxy->p_setPage(nullptr);
    return proxy;
}

void KRDProxyLayerInfo::p_setConcreteLayer(Ref<Object> layer)
{
    m_layer = dynamic_cast<KRDLayer*>(layer.get());
    // Only a layer can stand behind the proxy.
    m_concreteLayer = m_layer ? std::move(layer) : nullptr;
}

KRDLayer* KRDProxyLayerInfo::p_layerFor(const char* selector) const
{
    if (!m_layer)
        KRU_FAIL("[%@ %@] -- concreteLayer is nil.", className(), QString::fromLatin1(selector));
    return m_layer;
}

Ref<MutableArray> KRDProxyLayerInfo::drawables() const
{
    KRDLayer* layer = p_layerFor("drawables");
    return layer ? layer->drawables() : nullptr;
}

const std::vector<Ref<Object>>& KRDProxyLayerInfo::drawableEnumerator() const
{
    static const std::vector<Ref<Object>> none;
    KRDLayer* layer = p_layerFor("drawableEnumerator");
    return layer ? layer->drawableEnumerator() : none;
}

bool KRDProxyLayerInfo::hasDrawables() const
{
    if (!m_layer) {
        KRU_FAIL("-[%@ %@] has nil concreteLayer", className(), QStringLiteral("hasDrawables"));
        return false;
    }
    return m_layer->hasDrawables();
}

KRDDrawableInfo* KRDProxyLayerInfo::drawableAtZOrder(std::uint32_t zOrder) const
{
    KRDLayer* layer = p_layerFor("drawableAtZOrder:");
    return layer ? layer->drawableAtZOrder(zOrder) : nullptr;
}

std::uint32_t KRDProxyLayerInfo::indexOfDrawableIdenticalTo(const KRDDrawableInfo* drawable) const
{
    KRDLayer* layer = p_layerFor("indexOfDrawableIdenticalTo:");
    return layer ? layer->indexOfDrawableIdenticalTo(drawable) : 0;
}

std::uint32_t KRDProxyLayerInfo::maxDrawableZOrder() const
{
    KRDLayer* layer = p_layerFor("maxDrawableZOrder");
    return layer ? layer->maxDrawableZOrder() : 0;
}

void KRDProxyLayerInfo::addDrawable(KRDDrawableInfo& drawable)
{
    if (KRDLayer* layer = p_layerFor("addDrawable:"))
        layer->addDrawable(drawable);
}

void KRDProxyLayerInfo::removeDrawable(KRDDrawableInfo& drawable)
{
    if (KRDLayer* layer = p_layerFor("removeDrawable:"))
        layer->removeDrawable(drawable);
}

std::uint32_t KRDProxyLayerInfo::layerDrawablesCountInDrawables(const Array& drawables) const
{
    if (!m_layer) {
        KRU_FAIL("invalid nil value for variable/parameter %s", "mConcreteLayer");
        return 0;
    }
    return m_layer->layerDrawablesCountInDrawables(drawables);
}

void KRDProxyLayerInfo::insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder)
{
    if (KRDLayer* layer = p_layerFor("insertDrawable:zOrder:"))
        layer->insertDrawable(drawable, zOrder);
}

void KRDProxyLayerInfo::setDrawables(const Array& drawables)
{
    if (KRDLayer* layer = p_layerFor("setDrawables:"))
        layer->setDrawables(drawables);
}

void KRDProxyLayerInfo::moveDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder)
{
    if (KRDLayer* layer = p_layerFor("moveDrawable:toZOrder:"))
        layer->moveDrawable(drawable, zOrder);
}

void KRDProxyLayerInfo::setZOrderingOfDrawables(const Array* orderedDrawables)
{
    if (KRDLayer* layer = p_layerFor("setZOrderingOfDrawables:"))
        layer->setZOrderingOfDrawables(orderedDrawables);
}

Ref<MutableSet> KRDProxyLayerInfo::guides() const
{
    KRDLayer* layer = p_layerFor("guides");
    return layer ? layer->guides() : nullptr;
}

bool KRDProxyLayerInfo::hasGuides() const
{
    if (!m_layer) {
        KRU_FAIL("-[%@ %@] has nil concreteLayer", className(), QStringLiteral("hasGuides"));
        return false;
    }
    return m_layer->hasGuides();
}

void KRDProxyLayerInfo::addGuide(KRDAlignmentGuideInfo& guide)
{
    if (KRDLayer* layer = p_layerFor("addGuide:"))
        layer->addGuide(guide);
}

void KRDProxyLayerInfo::removeGuide(KRDAlignmentGuideInfo& guide)
{
    if (KRDLayer* layer = p_layerFor("removeGuide:"))
        layer->removeGuide(guide);
}

void KRDProxyLayerInfo::encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    KRDEncodeLayerType(*this, m_type.get(), archiver, node);
    if (m_concreteLayer)
        archiver.encodeObjectAsChildOf(m_concreteLayer.get(), node, "layer", KeyrackNamespace);
}

Ref<Object> KRDProxyLayerInfo::initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version)
{
    Q_UNUSED(version);
    Ref<Object> type;
    if (!KRDDecodeLayerType(unarchiver, node, type))
        return nullptr;
    p_setType(type);
    xmlNodePtr child = kraxmlFirstChildNsNamed(node, KeyrackNamespace, "layer");
    if (!child) {
        KRULog(1, "Could not create concrete layer.");
        return nullptr;
    }
    Ref<Object> layer = unarchiver.createObjectOfClass(&KRDLayerInfo::staticClass(), child);
    if (!layer)
        KRULog(1, "No concrete layer on node %p, assuming none.", static_cast<const void*>(node));
    p_setConcreteLayer(layer);
    return Ref<Object>::retain(this);
}
