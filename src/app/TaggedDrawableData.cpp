#include "TaggedDrawableData.h"

#include "RZStringAdditions.h"

TV_DEFINE_CLASS(TaggedDrawableData, Object)

Ref<TaggedDrawableData> TaggedDrawableData::taggedDrawableDataWithObjectTag(
    std::int32_t objectTag, const QString& key, const QString& humanReadableName, bool isVisible, bool isDataDrivenSize,
    std::int32_t pageRegion, Size naturalSize, Size size, Point position, bool sizesLocked)
{
    Ref<TaggedDrawableData> data = Ref<TaggedDrawableData>::adopt(new TaggedDrawableData);
    data->m_objectTag = objectTag;
    data->m_key = key;
    data->m_humanReadableName = humanReadableName;
    data->m_isVisible = isVisible;
    data->m_isDataDrivenSize = isDataDrivenSize;
    data->m_pageRegion = pageRegion;
    data->m_naturalSize = naturalSize;
    data->m_size = size;
    data->m_position = position;
    data->m_sizesLocked = sizesLocked;
    return data;
}

const std::vector<Ref<TaggedDrawableData>>& RZRegisteredTaggedDrawableData()
{
    static const std::vector<Ref<TaggedDrawableData>> records = [] {
        const Size hundred{100, 100};
        std::vector<Ref<TaggedDrawableData>> list;
        list.push_back(TaggedDrawableData::taggedDrawableDataWithObjectTag(
            24, QStringLiteral("generic-blog-summary-attributes"), programLocalizedString(QStringLiteral("Blog Summary")),
            false, true, 1, hundred, hundred, Point{0, 0}, true));
        list.push_back(TaggedDrawableData::taggedDrawableDataWithObjectTag(
            25, QStringLiteral("generic-comment-widget-attributes"),
            programLocalizedString(QStringLiteral("Comment Widget")), false, true, 1, hundred, hundred, Point{0, 0},
            true));
        return list;
    }();
    return records;
}

const TaggedDrawableData* RZRegisteredTaggedDrawableDataForKey(const QString& key)
{
    for (const Ref<TaggedDrawableData>& record : RZRegisteredTaggedDrawableData()) {
        if (record->key() == key)
            return record.get();
    }
    return nullptr;
}
