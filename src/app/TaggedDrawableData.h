#pragma once

#include "Geometry.h"
#include "Object.h"

#include <QString>

#include <cstdint>
#include <vector>

/// The default placement of a tagged drawable that the fixed key table does not know: its object
/// tag, key, display name, flags, region, sizes and position. The registered list is made once
/// and kept for the process.
class TaggedDrawableData : public Object {
    TV_OBJECT(TaggedDrawableData)
public:
    static Ref<TaggedDrawableData> taggedDrawableDataWithObjectTag(std::int32_t objectTag, const QString& key,
                                                                   const QString& humanReadableName, bool isVisible,
                                                                   bool isDataDrivenSize, std::int32_t pageRegion,
                                                                   Size naturalSize, Size size, Point position,
                                                                   bool sizesLocked);

    std::int32_t objectTag() const { return m_objectTag; }
    QString key() const { return m_key; }
    QString humanReadableName() const { return m_humanReadableName; }
    bool isVisible() const { return m_isVisible; }
    bool isDataDrivenSize() const { return m_isDataDrivenSize; }
    std::int32_t pageRegion() const { return m_pageRegion; }
    Size naturalSize() const { return m_naturalSize; }
    Size size() const { return m_size; }
    Point position() const { return m_position; }
    bool sizesLocked() const { return m_sizesLocked; }

protected:
    TaggedDrawableData() = default;
    ~TaggedDrawableData() override = default;

private:
    std::int32_t m_objectTag = 0;
    QString m_key;
    QString m_humanReadableName;
    bool m_isVisible = false;
    bool m_isDataDrivenSize = false;
    std::int32_t m_pageRegion = -1;
    Size m_naturalSize;
    Size m_size;
    Point m_position;
    bool m_sizesLocked = false;
};

/// The registered records, in order: the blog summary (24) and the comment widget (25).
const std::vector<Ref<TaggedDrawableData>>& RZRegisteredTaggedDrawableData();
/// The registered record of the key, or null.
const TaggedDrawableData* RZRegisteredTaggedDrawableDataForKey(const QString& key);
