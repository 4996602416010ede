#pragma once

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <cstdint>

/// What paged layout remembers of a container it made, so that the container can be made again
/// without laying the text out up to it: its characters, bounds and place among sections,
/// layouts and pages.
class KRWPContainerHint : public Object {
    TV_OBJECT(KRWPContainerHint)
public:
    static Ref<KRWPContainerHint> make() { return Ref<KRWPContainerHint>::adopt(new KRWPContainerHint); }

    Range range() const { return m_range; }
    void setRange(Range range) { m_range = range; }
    const Rect& bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds) { m_bounds = bounds; }
    float attachmentPosition() const { return m_attachmentPosition; }
    void setAttachmentPosition(float position) { m_attachmentPosition = position; }
    std::uint32_t sectionIndex() const { return m_sectionIndex; }
    void setSectionIndex(std::uint32_t index) { m_sectionIndex = index; }
    std::uint32_t layoutIndex() const { return m_layoutIndex; }
    void setLayoutIndex(std::uint32_t index) { m_layoutIndex = index; }
    std::uint32_t pageIndex() const { return m_pageIndex; }
    void setPageIndex(std::uint32_t index) { m_pageIndex = index; }
    /// The container is expected to hold a numbered list label.
    bool hasNumericLabel() const { return m_hasNumericLabel; }
    void setHasNumericLabel(bool flag) { m_hasNumericLabel = flag; }

protected:
    KRWPContainerHint() = default;
    ~KRWPContainerHint() override = default;

private:
    Range m_range{0, 0};
    Rect m_bounds;
    float m_attachmentPosition = 0;
    std::uint32_t m_sectionIndex = 0;
    std::uint32_t m_layoutIndex = 0;
    std::uint32_t m_pageIndex = 0;
    bool m_hasNumericLabel = false;
};
