#pragma once

#include "KRYChange.h"

#include "KRAXMLCoding.h"

#include "Color.h"
#include "Range.h"
#include "WeakRef.h"

#include <cstdint>

class CalendarDate;
class Dictionary;
class KRSStylesheet;
class KRWPStorage;
class KRYSession;
class KRWPStorageArchiver;

/// A tracked change of text: one author's insertion, deletion or change of attributes at one time,
/// held as the object of the runs it covers in one of the storage's change tables. The two halves
/// of a replacement (a deletion and the insertion that took its place) share an association
/// number, by which each finds the other.
///
/// Kinds: 0 none, 1 umbrella, 2 original, 3 new, 4 mixed, 5 insertion (sub types 1 an inserted
/// attachment, 2 the insertion half of a replacement), 6 deletion, 7 the deletion half of a
/// replacement, 8 to 11 style, style-property, format and field changes, 12 made inline.
class KRWPChange : public KRYChange, public KRAXMLCoding {
    TV_OBJECT(KRWPChange)
public:
    /// A null date means now. The parent storage, which may be none, is not retained.
    static Ref<KRWPChange> create(Ref<KRYSession> session, Ref<CalendarDate> date, std::int32_t changeKind,
                                  std::int32_t subType, KRWPStorage* parentStorage, std::uint32_t undoGroup);

    std::int32_t changeKind() const override { return mChangeKind; }
    std::int32_t subType() const { return mSubType; }
    std::uint32_t undoGroup() const { return mUndoGroup; }
    bool isInsertion() const { return mChangeKind == 5; }
    /// Whether changes of the kind delete text: a deletion or the deletion half of a replacement.
    static bool isDeletionKind(std::int32_t changeKind) { return changeKind == 6 || changeKind == 7; }
    virtual bool isDeletion() const { return isDeletionKind(mChangeKind); }
    bool hidden() const override { return mHidden; }
    void setHidden(bool hidden) override { mHidden = hidden; }
    /// How the change's mark shows the text it covers: its font colour ("fontColor"), underline
    /// ("underline") and strikethrough ("strikethru"); none by default, so the text shows as it
    /// stands.
    virtual Ref<Object> valueForProperty(const QString& key) const { return nullptr; }
    /// The tint behind the change's text in the drawing; none by default, so the text shows on
    /// its own background.
    virtual Ref<Color> backgroundColorForDrawingState(const struct KRWPDrawingState* state) const { return {}; }
    /// Whether the change inserted an attachment, whose frame is marked instead of its text.
    virtual bool isAttachmentInsertion() const { return false; }
    /// The class of the change tables that hold changes of this kind: insertions 5, everything
    /// else here 2.
    virtual std::uint32_t tableClass() const;
    /// Whether the change covers whole paragraphs, layouts or sections.
    virtual bool hasParagraphGranularity() const { return false; }
    virtual bool hasLayoutGranularity() const { return false; }
    virtual bool hasSectionGranularity() const { return false; }
    /// The attribute table of the blocks the change covers whole (paragraph, layout style or
    /// section table, in that order of precedence); `kNotFoundIndex` for a change of text runs.
    std::uint32_t blockTableType() const;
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
    /// The other half of the replacement while both exist; none otherwise.
    Ref<KRWPChange> associatedChange() const;
    /// After reading, a change whose partner was not found stops being half of a replacement;
    /// the partner, when there is one, is let go as well.
    void postUnarchiveDissociate();
    /// Sets the association number as read; the pairing with the partner is made by
    /// `associateWithChange` once both are read.
    void setAssociationIDDuringUnarchiving(std::uint32_t associationID) { mAssociationID = associationID; }
    /// The length the change's text has once read, before its runs are placed; kept for
    /// changes that are not placed in a table.
    void setLengthDuringUnarchiving(std::uint32_t length) { mLengthDuringUnarchiving = length; }
    std::uint32_t lengthDuringUnarchiving() const { return mLengthDuringUnarchiving; }
    /// Once the text is read, told the range of its runs: a hidden change in a storage puts the
    /// placeholders of hidden breaks in place of the breaks inside it, as hiding them while
    /// editing did (cell text's hidden breaks are fixed by its reader).
    virtual void postUnarchiveFixupHiddenBreaksWithRange(Range range);
    /// The kind's archive name and the association, for log lines.
    QString shortDescription() const;

    /// The form the storage archiver calls; changes that need nothing of it write as any object.
    virtual void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version,
                                       KRWPStorageArchiver* storageArchiver)
    {
        encodeWithXMLArchiver(archiver, node, version);
    }
    /// Writes the record's "kind" (by name), "subtype" when not 0 and "hidden" when hidden.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads what `encodeWithXMLArchiver` wrote; an unknown kind reads as "none".
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// A change to be filled from its element.
    static Ref<KRWPChange> createForReading();

    /// The page the change was last laid out on, for the change list; the not-found index until
    /// paged layout sets it, and again after the page order changes.
    std::uint32_t pageIndex() const override { return mPageIndex; }
    void setPageIndex(std::uint32_t index) { mPageIndex = index; }
    /// Whether there was one to forget.
    bool clearPageIndex() override;
    /// The length layout found the change to have, before its bounds are refreshed.
    void setLengthDuringLayout(std::uint32_t length) { mLengthDuringLayout = length; }
    std::uint32_t lengthDuringLayout() const { return mLengthDuringLayout; }
    /// Where the change's text lies, relative to the origin of its container's frame.
    const Rect& localBounds() const { return mLocalBounds; }
    /// Whether the bounds differ from the ones held.
    bool setLocalBounds(const Rect& bounds);
    /// The change's container's frame on its page.
    Rect containerBounds() const override { return mContainerBounds; }
    /// The local bounds moved onto the page by the container's place.
    Rect boundsOnPage() const override;
    /// Takes the place layout found; whether the page or either rectangle moved.
    bool setPageIndex(std::uint32_t index, const Rect& localBounds, const Rect& containerBounds);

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
    WeakRef<KRWPChange> mAssociatedChange;
    std::uint32_t mLengthDuringUnarchiving = 0;
    std::uint32_t mUndoGroup = 0;
    std::int32_t mChangeKind = -1;
    std::int32_t mSubType = 0;
    std::uint32_t mPageIndex = Range::NotFound;
    std::uint32_t mLengthDuringLayout = 0;
    Rect mLocalBounds;
    Rect mContainerBounds;
};
