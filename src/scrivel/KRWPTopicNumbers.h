#pragma once

#include "Object.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class KRWPLayoutManager;
class KRWPListLabel;
class KRWPListStyle;
class KRWPTopicNumbersHint;

/// The running list numbers of one layout run: for every list style in use, the last numbered
/// label of each of its nine levels. A new label asks for its number and is then recorded; a
/// shallower level's new label empties the deeper levels, so they count again from their start.
///
/// Layout that starts in the middle of the text finds the numbers of earlier text by looking
/// back through the containers before the first one it covers: their line fragments hold their
/// labels, and containers rebuilt from saved hints carry a `KRWPTopicNumbersHint` instead.
///
/// The last three recordings can be undone (`backUpByOne`), for lines that widow control pulls
/// back. Main thread only.
class KRWPTopicNumbers : public Object {
    TV_OBJECT(KRWPTopicNumbers)
public:
    static constexpr unsigned kLevelCount = 9;
    static constexpr unsigned kUnsetContainerIndex = 0xFFFFFFFFu;
    static constexpr unsigned kBackupDepth = 3;

    /// No lists, container index unset; a missing layout manager is reported.
    static Ref<KRWPTopicNumbers> create(KRWPLayoutManager* layoutMgr);

    /// The list style whose numbers a style shares: an anonymous list style (a paragraph's local
    /// override) counts as its parent.
    static KRWPListStyle* canonize(KRWPListStyle* style);

    KRWPLayoutManager* layoutMgr() const { return mLayoutMgr; }
    /// The earliest container whose labels the state covers.
    unsigned curContainerIndex() const { return mContainerIndex; }
    /// Keeps the smaller of the current index and the argument.
    void setCurContainerIndex(unsigned index);

    /// The number a new label of the list at the level gets; `start` is the list's first number.
    std::uint32_t topicNumberForList(KRWPListStyle* list, int level, std::uint32_t start);
    /// Records the label as the newest of its level and empties the deeper levels. Only numbered
    /// labels are kept; a bullet only empties the deeper levels.
    void setListLabelForList(KRWPListStyle* list, int level, KRWPListLabel* label);
    /// Undoes the newest recording still remembered; nothing once three have been undone.
    void backUpByOne();
    /// The nearest recorded label above the label's level in its list; none at level 0.
    KRWPListLabel* parentForLabel(const KRWPListLabel* label);
    /// Consumes the number that the level would give next (for a collapsed paragraph in outline
    /// mode), so the next visible paragraph continues after it.
    void skipTopicNumberForList(KRWPListStyle* list, int level, std::uint32_t start);

    /// The index of the list's entry, or where it would be inserted.
    std::size_t entryForListStyle(KRWPListStyle* style) const;
    /// The same after looking back through earlier containers for labels of the list at the level
    /// or shallower, when the entry holds none yet.
    std::size_t entryForListStyle(KRWPListStyle* style, int searchLevel);

    /// Whether the line holding the character has a label; then the label's text indent plus the
    /// line's left edge, less the container's left edge.
    bool currentLabelTextIndent(float* indent, std::uint32_t charIndex) const;

    /// The compact form of the numbers: for every list, its style and the number and text of each
    /// level's label.
    Ref<KRWPTopicNumbersHint> allocHint() const;

    /// The same layout manager and container index; the back-up pairs shared, the lists copied.
    Ref<Object> copy() const override;

    // Read access for tests and hints.
    std::size_t listCount() const { return mLists.size(); }
    /// The recorded label of the list at the level, or none.
    KRWPListLabel* labelForList(KRWPListStyle* list, int level) const;
    /// The deepest level of the list that received a numbered label; -1 without an entry.
    int currentLevelForList(KRWPListStyle* list) const;

protected:
    explicit KRWPTopicNumbers(KRWPLayoutManager* layoutMgr);
    ~KRWPTopicNumbers() override;

private:
    struct PLabelsListEntry {
        KRWPListStyle* mListStyle = nullptr;
        std::array<Ref<KRWPListLabel>, kLevelCount> mLabels;
        int mCurrentLevel = 0;
    };
    struct BackupPair {
        Ref<KRWPListLabel> mCurLabel;
        Ref<KRWPListLabel> mPrevLabel;
    };

    /// Whether the entry at the index (as the search gives it) is the style's own.
    bool entryIsFor(std::size_t index, const KRWPListStyle* style) const;
    bool entryHoldsLabelAtOrAbove(std::size_t index, const KRWPListStyle* style, int level) const;
    std::size_t insertEntry(std::size_t index, KRWPListStyle* style);
    /// Looks back through the containers before the covered ones; answers whether an entry was
    /// inserted.
    bool lookBack(KRWPListStyle* style, int searchLevel);
    void skipHiddenParagraphsFrom(std::uint32_t charIndex);

    KRWPLayoutManager* mLayoutMgr;
    std::vector<PLabelsListEntry> mLists;
    unsigned mContainerIndex = kUnsetContainerIndex;
    std::array<BackupPair, kBackupDepth> mBackupQueue;
};
