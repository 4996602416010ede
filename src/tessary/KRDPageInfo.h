#pragma once

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

#include <cstdint>

class KRDAffineGeometry;
class KRDDrawableStorage;
class KRDLayer;
class MutableArray;
class Set;

/// A page of drawables: its size (held as a geometry, which also places the page for conversions),
/// the storage that owns its drawables (not owned) and its layers back to front, each of which has
/// the page as its page.
class KRDPageInfo : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDPageInfo)
public:
    /// A default geometry with the size.
    static Ref<KRDPageInfo> make(Size size = Size());
    /// A copy of the geometry, or a default one.
    static Ref<KRDPageInfo> makeWithGeometry(const KRDAffineGeometry* geometry);

    Size size() const;
    /// Changes of width or height are announced on the storage's centre.
    void setSize(Size size);
    /// The page's own geometry, not a copy.
    KRDAffineGeometry& geometry() const noexcept { return *m_geometry; }
    void setGeometry(Ref<KRDAffineGeometry> geometry);
    /// From page coordinates into the page's parent space.
    Ref<KRDAffineGeometry> convertGeometryFromPage(const KRDAffineGeometry& geometry) const;
    Ref<KRDAffineGeometry> convertGeometryToPage(const KRDAffineGeometry& geometry) const;

    KRDDrawableStorage* storage() const noexcept { return m_storage; }
    void setStorage(KRDDrawableStorage* storage) noexcept { p_setStorage(storage); }
    /// After reading: the storage for the page and for every drawable and guide of its layers
    /// (proxy layers' drawables belong to their concrete layers and are skipped).
    void setStorageOnChildrenAfterLoad(KRDDrawableStorage* storage);

    /// A new array: changing it leaves the page alone.
    Ref<MutableArray> layers() const;
    KRDLayer* layerAtZOrder(std::uint32_t zOrder) const;
    std::uint32_t maxLayerZOrder() const;
    /// The first layer, back to front, whose type is equal; null when none is.
    KRDLayer* layerForType(const Object* type) const;
    /// `layer` must be a layer (`KRDLayer`). Raises before anything changes for one already listed.
    void addLayer(Object& layer);
    /// Raises before anything changes for a z-order above the count or a layer already listed.
    void insertLayer(Object& layer, std::uint32_t zOrder);
    /// Raises before anything changes for a layer not listed.
    void removeLayer(Object& layer);
    bool containsDrawables() const;
    bool containsGuides() const;

    bool shouldAffectDefaultImageMask() const { return true; }
    Object* printInfo() const { return nullptr; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDPageInfo();
    ~KRDPageInfo() override;

private:
    void p_setStorage(KRDDrawableStorage* storage) noexcept { m_storage = storage; }
    void p_setLayers(Ref<MutableArray> layers);
    void p_setSize(Size size);
    void p_sendChangeNotificationForProperties(const Set& properties);
    std::uint32_t p_indexOfLayer(const Object& layer) const;

    KRDDrawableStorage* m_storage = nullptr;
    Ref<KRDAffineGeometry> m_geometry;
    Ref<MutableArray> m_layers;
};
