#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

#include <cstdint>

class KRDAffineGeometry;
class TaggedDrawableData;

/// Where a tagged drawable of a theme page sits by default, whether it is shown, locked, and
/// whether its size follows its data. The page style holds one of these per tagged-drawable key.
/// Fresh attributes have a fresh geometry (100 by 100, sizes locked, at 0,0), region −1 and
/// every flag off.
class RZPageTaggedDrawableAttributes : public Object, public KRAXMLCoding {
    TV_OBJECT(RZPageTaggedDrawableAttributes)
public:
    static Ref<RZPageTaggedDrawableAttributes> defaultAttributes();
    /// Attributes built from the registered record of the key; null when the key is not
    /// registered. A null key is reported.
    static Ref<RZPageTaggedDrawableAttributes> pageTaggedDrawableAttributesWithKey(const QString& key);
    /// Fresh attributes with the record's flags, region and a geometry of its sizes and position;
    /// a null record is reported and the fresh attributes come back unchanged.
    static Ref<RZPageTaggedDrawableAttributes> pTaggedDrawableAttributesWithData(const TaggedDrawableData* data);

    KRDAffineGeometry* geometry() const { return mGeometry.get(); }
    /// Keeps a copy, unless the geometry equals the current one.
    void setGeometry(const KRDAffineGeometry* geometry);
    bool isDataDrivenSize() const { return mTDAFlags.isDataDrivenSize; }
    void setIsDataDrivenSize(bool flag) { mTDAFlags.isDataDrivenSize = flag; }
    bool isVisible() const { return mTDAFlags.isVisible; }
    void setIsVisible(bool flag) { mTDAFlags.isVisible = flag; }
    bool isLocked() const { return mTDAFlags.isLocked; }
    void setIsLocked(bool flag) { mTDAFlags.isLocked = flag; }
    /// −1 undefined, 0 navigation bar, 1 body, 2 header, 3 footer.
    std::int32_t pageRegionTag() const { return mPageRegionTag; }
    void setPageRegionTag(std::int32_t tag) { mPageRegionTag = tag; }

    /// Equal geometry, the same three flags and the same region tag.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    /// A "taggeddrawable-attributes" child holding the geometry, the three flags and the region.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Without that child, or with one whose geometry does not read, the geometry stays fresh;
    /// missing flags read as off and a missing region as −1.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

    static void registerClass();

protected:
    RZPageTaggedDrawableAttributes();
    ~RZPageTaggedDrawableAttributes() override;

private:
    Ref<KRDAffineGeometry> mGeometry;
    std::int32_t mPageRegionTag = -1;
    struct {
        bool isDataDrivenSize : 1;
        bool isVisible : 1;
        bool isLocked : 1;
    } mTDAFlags{false, false, false};
};
