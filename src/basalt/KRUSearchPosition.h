#pragma once

#include "KRUSearchServices.h"

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Array;
class KRUTextEnumeratorCache;

/// One place in the texts of a document for find and replace, spelling, statistics and mail
/// merge: which text (through its search services), which table cell, which character range.
/// Every question about the text goes to the services; the position itself knows nothing of
/// layout. Positions are copied freely and compared by keys made of their text's identity,
/// coordinates and range.
///
/// Not retained: the services, the document and the page; callers keep them alive. The storage
/// is borrowed when it comes from the services and owned when given through `setStorage`.
/// Main thread only.
class KRUSearchPosition : public Object {
    TV_OBJECT(KRUSearchPosition)
public:
    static Ref<KRUSearchPosition> make();
    static Ref<KRUSearchPosition> searchPositionWithSearchServices(KRUSearchServices* services, Range range);
    static Ref<KRUSearchPosition> searchPositionWithSearchServices(KRUSearchServices* services,
                                                                   KRUSearchCoordinates coordinates, Range range);
    /// One position per services object, each at (0, 0).
    static std::vector<Ref<KRUSearchPosition>> searchPositionsFromSearchServices(
        const std::vector<KRUSearchServices*>& services);

    Ref<Object> copy() const override;
    /// Makes the receiver what a copy of `other` would be. Null is reported and changes nothing.
    void setToSearchPosition(const KRUSearchPosition* other);

    Range range() const { return m_range; }
    void setRange(Range range);
    std::uint32_t location() const { return m_range.location; }
    void setLocation(std::uint32_t location) { setRange({location, 0}); }
    KRUSearchCoordinates coordinates() const { return m_coordinates; }
    void setCoordinates(KRUSearchCoordinates coordinates);
    Object* cookie() const { return m_cookie.get(); }
    void setCookie(Ref<Object> cookie) { m_cookie = std::move(cookie); }
    Object* page() const { return m_page; }
    void setPage(Object* page) { m_page = page; }
    Object* wpFrame() const { return m_wpFrame.get(); }
    void setWPFrame(Ref<Object> frame) { m_wpFrame = std::move(frame); }
    Object* selection() const { return m_selection.get(); }
    void setSelection(Ref<Object> selection) { m_selection = std::move(selection); }
    bool textIsActive() const { return m_textIsActive; }
    void setTextIsActive(bool active) { m_textIsActive = active; }
    bool useDisplayString() const { return m_useDisplayString; }
    void setUseDisplayString(bool use) { m_useDisplayString = use; }
    bool autoScrollToSelection() const { return m_autoScrollToSelection; }
    void setAutoScrollToSelection(bool scroll) { m_autoScrollToSelection = scroll; }
    bool initiatedEditing() const { return m_initiatedEditing; }
    void setInitiatedEditing(bool initiated) { m_initiatedEditing = initiated; }
    KRUSearchServices* searchServices() const { return m_searchServices; }
    Object* document() const { return m_document; }
    bool beganSearchingWithReplace() const { return m_withReplace; }

    /// The text being searched; reported when there is none (begin searching first).
    Object* storage() const;
    bool hasStorage() const { return m_storage != nullptr; }
    /// Owns the storage from now on.
    void setStorage(Ref<Object> storage);

    /// "<identifier> <row> <column>"; null without services.
    QString searchPositionKey() const;
    /// "<identifier> <row> <column> <location> <length>"; null without services.
    QString searchPositionKeyWithRange() const;
    /// The identity of the enclosing attachment's services (or the text's own at top level).
    QString searchPositionRoot() const { return m_identifier; }
    std::uint32_t searchLevel() const { return m_searchingCount; }

    // Questions passed to the services; without services they answer nothing.
    std::uint32_t textKind() const;
    KRUSearchAttachment* parentAttachment() const;
    const KRUSearchServices* parentAttachmentSearchServices() const;
    KRUTextServices* textServices() const;
    Ref<KRUSearchPosition> activeSearchPosition() const;
    Range currentTextRange() const;
    Ref<Object> wpTextCell() const;
    Ref<Object> editingStorage() const;
    bool isFormula() const;
    int statisticsTrackingDepth() const;
    void setStatisticsTrackingDepth(int depth);
    void setBackgroundSearchString(const QString& string, bool grewOnly, bool matchCase, bool wholeWords);
    KRUSearchStatistics getStatisticsUsingSearchEngine(Object* searchEngine, std::uint32_t milliseconds, int depth);
    bool isSearchable() const;
    bool canSpellCheck() const;
    /// The storage's length, else the services' length for this position, else 0.
    std::uint32_t length() const;
    /// The storage's string, else the services' string for this position, else null.
    QString string() const;

    /// The position of the attachment character in the enclosing text; null at top level.
    Ref<KRUSearchPosition> parentSearchPosition() const;

    bool matches(const KRUSearchPosition& other, bool matchCoordinates, bool matchRanges) const;
    bool matchesRanges(const KRUSearchPosition& other, bool matchRanges) const { return matches(other, true, matchRanges); }
    bool matchesLocations(const KRUSearchPosition& other, bool matchLocations) const;
    std::uint32_t indexOfMatchInSearchPositionArray(const std::vector<Ref<KRUSearchPosition>>& positions,
                                                    bool matchCoordinates, bool matchRanges) const;
    std::uint32_t indexOfMatchInSearchPositionArray(const std::vector<Ref<KRUSearchPosition>>& positions,
                                                    bool matchRanges) const
    {
        return indexOfMatchInSearchPositionArray(positions, true, matchRanges);
    }

    /// Only the outermost begin and the matching last end reach the services.
    bool beginSearchingWithReplace(bool withReplace);
    bool beginUsingStorageFromSearchPosition(const KRUSearchPosition& other);
    void endSearchingWithCommit(bool commit);

    bool incrementSearchPositionWithCriteria(std::int32_t criterion, std::int32_t flags);
    bool incrementSearchPositionForGroupWithCriteria(std::int32_t criterion, std::int32_t flags);

    bool isGrouped() const;
    std::uint32_t groupIndex();
    std::uint32_t groupCount();
    /// The members of the drawable group that have positions; null when not grouped.
    const std::vector<KRUSearchDrawable*>* groupCache();
    Ref<KRUSearchPosition> searchPositionForGroupIndex(std::uint32_t index);
    bool isParentGroupSelected() const;
    bool canHaveSiblings() const;

    void setSearchServices(KRUSearchServices* services, std::shared_ptr<const std::vector<KRUSearchDrawable*>> groupCache,
                           std::uint32_t groupIndex);
    /// Moves a position in the cell being edited of a table to the table itself.
    void resolveSearchServices();
    void activateSearchPosition();
    /// Subclasses show the page of the text.
    virtual void activatePage();
    static KRUTextEnumeratorCache* textEnumeratorCache();

    QString description() const override;

protected:
    KRUSearchPosition();
    ~KRUSearchPosition() override;

private:
    void flushKeys() const;
    void takeStorageFromServices();
    void calculateGroupIndex();
    std::shared_ptr<const std::vector<KRUSearchDrawable*>> sharedGroupCache();

    KRUSearchServices* m_searchServices = nullptr;
    Object* m_document = nullptr;
    Object* m_storage = nullptr;
    Ref<Object> m_ownedStorage;
    Range m_range;
    KRUSearchCoordinates m_coordinates;
    Ref<Object> m_cookie;
    Object* m_page = nullptr;
    Ref<Object> m_selection;
    Ref<Object> m_wpFrame;
    bool m_textIsActive = false;
    std::uint32_t m_searchingCount = 0;
    bool m_withReplace = false;
    bool m_retainedStorage = false;
    QString m_identifier;
    std::uint32_t m_groupIndex = Range::NotFound;
    bool m_autoScrollToSelection = true;
    bool m_initiatedEditing = false;
    std::shared_ptr<const std::vector<KRUSearchDrawable*>> m_groupCache;
    mutable QString m_searchPositionKey;
    mutable QString m_searchPositionWithRangeKey;
    bool m_useDisplayString = false;
    bool m_groupIndexIsDirty = true;
    bool m_groupCacheIsDirty = true;
};
