#pragma once

#include "KRAXMLCoding.h"

#include "KRDLayer.h"

#include "Object.h"

/// A layer that stands in a page's list for a layer held elsewhere (a master page's layer): it owns
/// that concrete layer and sends it every drawable and guide operation, so drawables added through
/// the proxy belong to the concrete layer. Its own page link leaves the concrete layer's alone.
class KRDProxyLayerInfo : public Object, public KRDLayer, public KRAXMLCoding {
    TV_OBJECT(KRDProxyLayerInfo)
public:
    static Ref<KRDProxyLayerInfo> make(Ref<Object> type = nullptr, Ref<Object> concreteLayer = nullptr);

    Object* type() const override { return m_type.get(); }
    void setType(Ref<Object> type) override { p_setType(std::move(type)); }
    KRDPageInfo* page() const override { return m_page; }
    /// No notification.
    void setPage(KRDPageInfo* page) override { p_setPage(page); }
    /// An object that is a layer, or none.
    Object* concreteLayer() const noexcept { return m_concreteLayer.get(); }
    void setConcreteLayer(Ref<Object> layer) { p_setConcreteLayer(std::move(layer)); }

    // Sent on to the concrete layer; without one each reports and answers nothing, zero or NO.
    Ref<MutableArray> drawables() const override;
    bool hasDrawables() const override;
    /// Without a concrete layer, an empty list.
    const std::vector<Ref<Object>>& drawableEnumerator() const override;
    KRDDrawableInfo* drawableAtZOrder(std::uint32_t zOrder) const override;
    std::uint32_t indexOfDrawableIdenticalTo(const KRDDrawableInfo* drawable) const override;
    std::uint32_t maxDrawableZOrder() const override;
    void addDrawable(KRDDrawableInfo& drawable) override;
    void removeDrawable(KRDDrawableInfo& drawable) override;
    std::uint32_t layerDrawablesCountInDrawables(const Array& drawables) const override;
    void insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) override;
    void setDrawables(const Array& drawables) override;
    void moveDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) override;
    void setZOrderingOfDrawables(const Array* orderedDrawables) override;
    Ref<MutableSet> guides() const override;
    bool hasGuides() const override;
    void addGuide(KRDAlignmentGuideInfo& guide) override;
    void removeGuide(KRDAlignmentGuideInfo& guide) override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDProxyLayerInfo() = default;
    ~KRDProxyLayerInfo() override = default;

private:
    void p_setType(Ref<Object> type) { m_type = std::move(type); }
    void p_setPage(KRDPageInfo* page) noexcept { m_page = page; }
    void p_setConcreteLayer(Ref<Object> layer);
    /// The concrete layer, or null after reporting the operation that needed it.
    KRDLayer* p_layerFor(const char* selector) const;

    Ref<Object> m_type;
    KRDPageInfo* m_page = nullptr;
    Ref<Object> m_concreteLayer;
    KRDLayer* m_layer = nullptr;
};
