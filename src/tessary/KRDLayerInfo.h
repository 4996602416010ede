#pragma once

#include "KRAXMLCoding.h"

#include "KRDLayer.h"

#include "Object.h"

#include <QString>

class Array;
class KRDDrawableStorage;
class MutableArray;
class MutableSet;

/// Posted on the process-wide centre, the layer as object, every time a layer is given a page
/// (none included).
extern const QString KRDLayerPageChangedNotification;

/// A layer that owns its drawables, back to front, and its guides. Every drawable and guide it
/// lists has it as its layer; the page link is weak.
class KRDLayerInfo : public Object, public KRDLayer, public KRAXMLCoding {
    TV_OBJECT(KRDLayerInfo)
public:
    static Ref<KRDLayerInfo> make(Ref<Object> type = nullptr);

    Object* type() const override { return m_type.get(); }
    void setType(Ref<Object> type) override { p_setType(std::move(type)); }
    KRDPageInfo* page() const override { return m_page; }
    /// Posts `KRDLayerPageChangedNotification` each time.
    void setPage(KRDPageInfo* page) override { p_setPage(page); }

    Ref<MutableArray> drawables() const override;
    const std::vector<Ref<Object>>& drawableEnumerator() const override;
    bool hasDrawables() const override;
    KRDDrawableInfo* drawableAtZOrder(std::uint32_t zOrder) const override;
    std::uint32_t indexOfDrawableIdenticalTo(const KRDDrawableInfo* drawable) const override;
    std::uint32_t maxDrawableZOrder() const override;
    /// Appends, front-most; a drawable already listed is reported and stays where it is.
    void addDrawable(KRDDrawableInfo& drawable) override;
    /// A drawable not listed is reported and its layer link left alone.
    void removeDrawable(KRDDrawableInfo& drawable) override;
    std::uint32_t layerDrawablesCountInDrawables(const Array& drawables) const override;
    /// Raises before anything changes for a z-order above the count or a drawable already listed.
    void insertDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) override;
    void setDrawables(const Array& drawables) override;
    /// A stranger or a z-order not below the count is reported and changes nothing.
    void moveDrawable(KRDDrawableInfo& drawable, std::uint32_t zOrder) override;
    /// Reorders; anything but exactly the layer's drawables is reported and changes nothing.
    void setZOrderingOfDrawables(const Array* orderedDrawables) override;

    Ref<MutableSet> guides() const override;
    bool hasGuides() const override;
    void addGuide(KRDAlignmentGuideInfo& guide) override;
    void removeGuide(KRDAlignmentGuideInfo& guide) override;

    /// Whether the guide reps draw this layer's guides in the alternate colour; not archived.
    bool useAlternateGuideColor() const noexcept { return m_useAlternateGuideColor; }
    void setUseAlternateGuideColor(bool alternate) noexcept { m_useAlternateGuideColor = alternate; }

    /// The drawables that are written: all but the degenerate ones, in z-order.
    Ref<Array> archivedDrawables() const;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDLayerInfo();
    ~KRDLayerInfo() override;

private:
    void p_setType(Ref<Object> type) { m_type = std::move(type); }
    void p_setPage(KRDPageInfo* page);
    void p_setDrawables(Ref<MutableArray> drawables);
    void p_setGuides(Ref<MutableSet> guides);

    Ref<Object> m_type;
    KRDPageInfo* m_page = nullptr;
    Ref<MutableArray> m_drawables;
    Ref<MutableSet> m_guides;
    bool m_useAlternateGuideColor = false;
};

/// Writes the child "type" of a layer element: an array of the one type, which must be archivable.
void KRDEncodeLayerType(Object& layer, Object* type, KRAXMLArchiver& archiver, xmlNodePtr node);
/// Reads the child "type" of a layer element into `type`; false when the element has none.
bool KRDDecodeLayerType(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, Ref<Object>& type);
