#pragma once

#include "Object.h"
#include "Range.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class KRUSearchPosition;
class KRUSearchServices;
class KRUTextEnumeratorCache;
class KRUTextServices;

/// Bits of the flag word that the enumerator reads. The whole word goes to the services
/// unchanged; the other bits are theirs.
enum : std::int32_t {
    kKRUTextEnumeratorIncludeChildren = 0x1000,
    kKRUTextEnumeratorTextRuns = 0x2000,
    kKRUTextEnumeratorNoSiblings = 0x4000,
    kKRUTextEnumeratorAlternateOrder = 0x8000,
    kKRUTextEnumeratorBackwards = 0x10000,
    kKRUTextEnumeratorSelectionOnly = 0x20000,
    kKRUTextEnumeratorNoWrap = 0x40000,
};

/// Walks all the texts of a document, and the texts nested in them, as a sequence of search
/// positions: from a start (usually the selection), forward or backward, into attachments,
/// between siblings and group members, back to the enclosing text, on to the next top-level text,
/// around the document, until it comes back to where it started. With text runs it hands out the
/// stretches of one text between its attachments. Main thread only.
class KRUTextEnumerator : public Object {
    TV_OBJECT(KRUTextEnumerator)
public:
    static Ref<KRUTextEnumerator> create(std::int32_t flags, KRUTextServices* services);
    static Ref<KRUTextEnumerator> create(std::int32_t flags, KRUTextServices* services,
                                         const KRUSearchPosition* initialSearchPosition);
    /// Walks the given top-level texts instead of asking the services for them.
    static Ref<KRUTextEnumerator> create(std::int32_t flags, KRUTextServices* services,
                                         const KRUSearchPosition* initialSearchPosition,
                                         std::vector<Ref<KRUSearchPosition>> topLevelSearchPositions);

    /// The next position to process, its range the stretch to process; null when the walk is over.
    Ref<KRUSearchPosition> nextSearchPosition();
    void setUseDisplayString(bool use) { m_useDisplayString = use; }

    static bool isInitialSibling(const KRUSearchPosition& position);
    /// Whether the first position is the second or lies inside it.
    static bool isSearchPositionEqualToOrChildOfSearchPosition(const KRUSearchPosition& position,
                                                              const KRUSearchPosition& other);

protected:
    KRUTextEnumerator(std::int32_t flags, KRUTextServices* services);
    ~KRUTextEnumerator() override;

private:
    bool backwards() const { return m_flags & kKRUTextEnumeratorBackwards; }
    bool selectionOnly() const { return m_flags & kKRUTextEnumeratorSelectionOnly; }
    Range edgeRange(const KRUSearchPosition& position) const;

    Ref<KRUSearchPosition> next();
    void validateTopLevelSearchPositions();
    bool validateInitialSearchPosition(KRUSearchPosition& position, const std::vector<Ref<KRUSearchPosition>>& positions);
    Ref<KRUSearchPosition> topLevelSearchPosition(const KRUSearchPosition& position) const;
    Ref<KRUSearchPosition> parentSearchPosition(const KRUSearchPosition& position) const;
    Ref<KRUSearchPosition> nextChildSearchPosition(KRUSearchPosition& position);
    Ref<KRUSearchPosition> nextSiblingSearchPosition(KRUSearchPosition& position);
    Ref<KRUSearchPosition> nextParentSearchPosition(KRUSearchPosition& position);
    Ref<KRUSearchPosition> nextTopLevelSearchPosition(KRUSearchPosition& position);
    Range rangeWithLength();
    bool didWrap(const KRUSearchPosition& position);
    bool searchPositionIsSelected(const KRUSearchPosition& position) const;

    KRUTextServices* m_services = nullptr;
    std::int32_t m_flags = 0;
    Ref<KRUSearchPosition> m_initialSearchPosition;
    Ref<KRUSearchPosition> m_currentSearchPosition;
    std::vector<Ref<KRUSearchPosition>> m_topLevelSearchPositions;
    bool m_topLevelGiven = false;
    std::vector<Ref<KRUSearchPosition>> m_selectedSearchPositions;
    bool m_done = false;
    bool m_initialized = false;
    std::int32_t m_wrapState = 0;
    QSet<QString> m_processedSearchPositionKeys;
    std::optional<QSet<QString>> m_wrapData;
    bool m_initialSearchPositionHasSelection = false;
    bool m_useDisplayString = false;
    bool m_didLoop = false;
    KRUTextEnumeratorCache* m_cache = nullptr;
};

/// Answers the services of each text and table of a document once, for jobs that touch every
/// text (spell checking on and off, laying out all text).
class KRUTextAndTableIterator : public Object {
    TV_OBJECT(KRUTextAndTableIterator)
public:
    static Ref<KRUTextAndTableIterator> create(KRUTextServices* services, std::int32_t flags, bool attachments);
    /// The services of the next text; null at the end.
    KRUSearchServices* nextTextOrTableController();

protected:
    ~KRUTextAndTableIterator() override = default;

private:
    KRUTextAndTableIterator() = default;
    Ref<KRUTextEnumerator> m_te;
};
