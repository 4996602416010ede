#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <cstdint>

class KRDDrawableStorage;
class KRDLayer;

/// A guide the designer places on a page to align drawables to: a horizontal line (type 0, at a
/// constant y) or a vertical one (type 1, at a constant x), at a whole-unit offset in page
/// coordinates. Its layer and storage are set by the layer and the page's owner, and cleared by
/// them; neither is owned.
///
/// Two guides of one class are equal when their type and offset are, whatever their layer or
/// storage; all guides of a class hash alike. A layer keeps its guides in a set, so it never holds
/// two of the same type at the same offset.
class KRDAlignmentGuideInfo : public Object, public KRAXMLCoding {
    TV_OBJECT(KRDAlignmentGuideInfo)
public:
    /// A horizontal guide at 0.
    static Ref<KRDAlignmentGuideInfo> make();
    static Ref<KRDAlignmentGuideInfo> initWithType(std::int32_t type, std::int32_t offset);
    static Ref<KRDAlignmentGuideInfo> horizontalGuideWithOffset(std::int32_t offset) { return initWithType(0, offset); }
    static Ref<KRDAlignmentGuideInfo> verticalGuideWithOffset(std::int32_t offset) { return initWithType(1, offset); }

    std::int32_t type() const noexcept { return m_type; }
    std::int32_t offset() const noexcept { return m_offset; }
    KRDLayer* layer() const noexcept { return m_layer; }
    void setLayer(KRDLayer* layer) noexcept { m_layer = layer; }
    KRDDrawableStorage* storage() const noexcept { return m_storage; }
    void setStorage(KRDDrawableStorage* storage) noexcept { m_storage = storage; }

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    /// "offset" and "orientation" ("horizontal" or "vertical") in the shared namespace; the
    /// version is not consulted.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// A missing offset reads as 0 with a warning; a missing or unknown orientation (compared
    /// exactly) is logged and gives none.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRDAlignmentGuideInfo() = default;
    ~KRDAlignmentGuideInfo() override = default;

private:
    KRDDrawableStorage* m_storage = nullptr;
    KRDLayer* m_layer = nullptr;
    std::int32_t m_type = 0;
    std::int32_t m_offset = 0;
};
