#pragma once

#include "KRYChange.h"

#include "Range.h"
#include "WeakRef.h"

#include <cstdint>

class CalendarDate;
class Dictionary;
class KRSStylesheet;
class KRWPStorage;
class KRYSession;

/// A tracked change of text: one author's insertion, deletion or change of attributes at one time,
/// held as the object of the runs it covers in one of the storage's change tables. The two halves
/// of a replacement (a deletion and the insertion that took its place) share an association
/// number, by which each finds the other.
///
/// Kinds: 0 none, 1 umbrella, 2 original, 3 new, 4 mixed, 5 insertion (sub types 1 an inserted
/// attachment, 2 the insertion half of a replacement), 6 deletion, 7 the deletion half of a
/// replacement, 8 to 11 style, style-property, format and field changes, 12 made inline.
class KRWPChange : public KRYChange {
    TV_OBJECT(KRWPChange)
public:
    /// A null date means now. The parent storage, which may be none, is not retained.
    static Ref<KRWPChange> create(Ref<KRYSession> session, Ref<CalendarDate> date, std::int32_t changeKind,
                                  std::int32_t subType, KRWPStorage* parentStorage, std::uint32_t undoGroup);

    std::int32_t changeKind() const override { return mChangeKind; }
    std::int32_t subType() const { return mSubType; }
    std::uint32_t undoGroup() const { return mUndoGroup; }
    bool isInsertion() const { return mChangeKind == 5; }
    virtual bool isDeletion() const { return mChangeKind == 6 || mChangeKind == 7; }
    bool hidden() const override { return mHidden; }
    /// The class of the change tables that hold changes of this kind: insertions 5, everything
    /// else here 2.
    virtual std::uint32_t tableClass() const;
    /// Whether the change covers whole paragraphs, layouts or sections.
    virtual bool hasParagraphGranularity() const { return false; }
    virtual bool hasLayoutGranularity() const { return false; }
    virtual bool hasSectionGranularity() const { return false; }
    /// A change like this one, in no storage yet, for text over the stylesheet; the styles it
    /// refers to are looked up in the map.
    virtual Ref<KRWPChange> copyWithStylesheet(KRSStylesheet* stylesheet, const Dictionary* styleMap) const;

    /// The storage whose table holds the change; none while it is in none.
    Ref<KRWPStorage> parentStorage() const { return mParentStorage.lock(); }
    void setParentStorage(KRWPStorage* storage);
    /// The range of the change's runs in its parent storage; (not-found, 0) without one.
    Range findRange() const;

    /// 0 when the change is not one half of a replacement.
    std::uint32_t associationID() const { return mAssociationID; }
    /// Makes the change and the other one the two halves of a replacement under a new number;
    /// either one already associated is a programming error ("Re-association") and nothing
    /// changes.
    void associateWithChange(KRWPChange* other);

    /// The page the change was last laid out on, for the change list; the not-found index until
    /// paged layout sets it, and again after the page order changes.
    std::uint32_t pageIndex() const override { return mPageIndex; }
    void setPageIndex(std::uint32_t index) { mPageIndex = index; }
    /// Whether there was one to forget.
    bool clearPageIndex() override;

    /// " Assoc=%d" with the association number, or nothing.
    QString supplementalDescription() const override;

protected:
    KRWPChange(Ref<KRYSession> session, Ref<CalendarDate> date);
    ~KRWPChange() override;
    /// What the creators of every kind set after construction.
    void initializeChange(std::int32_t changeKind, std::int32_t subType, KRWPStorage* parentStorage,
                          std::uint32_t undoGroup);

    bool mHidden = false;

private:
    WeakRef<KRWPStorage> mParentStorage;
    std::uint32_t mAssociationID = 0;
    std::uint32_t mUndoGroup = 0;
    std::int32_t mChangeKind = -1;
    std::int32_t mSubType = 0;
    std::uint32_t mPageIndex = Range::NotFound;
};
