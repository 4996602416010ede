#pragma once

#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <vector>

class KRWPContainer;
class KRWPLayoutStyle;
class KRWPStorage;

/// Lays a storage's text into an ordered chain of containers. What is answered here is where
/// characters went in the last layout: each container keeps its run of characters.
class KRWPLayoutManager : public Object {
    TV_OBJECT(KRWPLayoutManager)
public:
    /// The storage is not retained.
    static Ref<KRWPLayoutManager> make(KRWPStorage* storage = nullptr);

    KRWPStorage* storage() const { return m_storage; }
    void setStorage(KRWPStorage* storage) { m_storage = storage; }
    /// In chain order.
    const std::vector<Ref<KRWPContainer>>& containers() const { return m_containers; }
    void addContainer(KRWPContainer* container);
    void removeAllContainers() { m_containers.clear(); }

    /// The container that shows the caret at the index: the one holding the character there, or
    /// with the caret at the end of a line, the one holding the character before it. Past the
    /// laid-out text the last container; none without containers.
    KRWPContainer* containerForCaretAtCharIndex(std::uint32_t index, bool atEndOfLine) const;
    /// The last container whose run holds the index (or ends at it, for the end of the text);
    /// none when no container does.
    KRWPContainer* lastContainerForCharIndex(std::uint32_t index) const;

    /// A layout style that every frame of the chain uses instead of its own, or none.
    KRWPLayoutStyle* overrideLayoutStyle() const { return m_overrideLayoutStyle.get(); }
    void setOverrideLayoutStyle(KRWPLayoutStyle* style);

    /// Whether a layout pass is running.
    bool doingLayout() const { return m_doingLayout; }
    void setDoingLayout(bool doing) { m_doingLayout = doing; }
    /// Marks the tracked changes that meet the range as shown on the page at the index, so that
    /// their change bars and balloons are drawn there.
    void updateSmartFieldsAndChangesForRange(Range range, std::uint32_t pageIndex, std::uint32_t flags);

protected:
    KRWPLayoutManager();
    ~KRWPLayoutManager() override;

private:
    KRWPStorage* m_storage = nullptr;
    std::vector<Ref<KRWPContainer>> m_containers;
    Ref<KRWPLayoutStyle> m_overrideLayoutStyle;
    bool m_doingLayout = false;
};
