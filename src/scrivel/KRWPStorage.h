#pragma once

#include "KRWPBaseSelection.h"

#include "KRUDocumentObject.h"

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class KRSStyle;
class KRSStylesheet;
class KRWPAttributeTable;
class KRWPAttributeTableContainer;
class KRWPBaseSelection;
class KRWPChangeController;
class KRWPController;
class KRWPSection;
class KRWPUndoGroupCore;

/// Storage kinds.
enum KRWPStorageKind : int {
    KRWPStorageKindBody = 0,
    KRWPStorageKindHeader = 1,
    KRWPStorageKindFootnote = 2,
    KRWPStorageKindTextBox = 3,
    KRWPStorageKindNote = 4,
    KRWPStorageKindCell = 5,
    KRWPStorageKindUnclassified = 6,
};

/// The text of every text of a document: the body, a header or footer, the footnote texts, a
/// text box, a note, a table cell. One UTF-16 string that always ends in exactly one U+0000, in
/// which breaks, attachment anchors and footnote references are one-unit markers, and a
/// container of typed run tables that map character ranges to objects. Every change of
/// characters goes through `replaceCharactersInRange`: the tables shift their runs, the
/// container makes the tables that new markers need, and the objects that entered or left the
/// tables hear once, after the edit, of their net change.
class KRWPStorage : public Object, public KRUDocumentObject {
    TV_OBJECT(KRWPStorage)
public:
    /// A new storage of the kind over the stylesheet (none is a programming error), holding the
    /// string when one is given. A new body gets a footnote storage, a section named "Chapter N"
    /// and a layout style.
    static Ref<KRWPStorage> create(KRSStylesheet* stylesheet, int kind, const QString& string = QString(),
                                   KRWPSection* section = nullptr);
    static Ref<KRWPStorage> create(KRSStylesheet* stylesheet, int kind, bool trackUsageCounts);
    /// A storage with the source's stylesheet, kind, characters, behaviour flags and tables.
    static Ref<KRWPStorage> createWithStorage(KRWPStorage* source);

    // Characters.
    const QString& string() const { return mString; }
    QString stringWithoutNullTerminator() const { return mString.left(int(length())); }
    std::uint32_t length() const { return std::uint32_t(mString.size()) - 1; }
    std::uint32_t characterCount() const { return length(); }
    std::uint32_t totalLength() const { return std::uint32_t(mString.size()); }
    Range range() const { return {0, length()}; }
    Range totalRange() const { return {0, totalLength()}; }
    char16_t characterAtIndex(std::uint32_t i) const;
    const char16_t* directBufferAtIndex(std::uint32_t i) const;
    static QString hyphenString();

    // Editing.
    /// The one edit primitive. Answers the ranges that were really removed.
    Ref<KRWPBaseSelection> replaceCharactersInRange(Range range, const QString& string, std::uint32_t* deletedCount,
                                                    Range* insertionRange);
    Ref<KRWPBaseSelection> replaceCharactersInRange(Range range, const QString& string)
    {
        return replaceCharactersInRange(range, string, nullptr, nullptr);
    }
    void insertString(const QString& string, std::uint32_t index) { replaceCharactersInRange({index, 0}, string); }
    /// Deletes all text with change tracking off; with the flag the first paragraph gets the
    /// stylesheet's default paragraph style again. Its list level becomes 0.
    void makeEmpty(bool reapplyDefaultParagraphStyle);
    void deleteTextInRange(Range range) { replaceCharactersInRange(range, QString()); }

    // Tables.
    KRWPAttributeTableContainer* attributeTableContainer() const { return mAttributeTableContainer.get(); }
    static std::uint32_t staticTableCount() { return 18; }
    std::uint32_t tableCount() const;
    KRWPAttributeTable* attributeTable(std::uint32_t type) const;
    KRWPAttributeTable* attributeTableAtIndex(std::uint32_t index) const { return attributeTable(index); }
    KRWPAttributeTable* createAttributeTable(std::uint32_t type);
    KRWPAttributeTable* firstTableForClass(std::uint32_t tableClass) const;
    void setTableIdentifier(std::uint32_t identifier);
    KRWPAttributeTable* createAttributeTableAtIndex(std::uint32_t identifier, std::uint32_t tableClass);
    KRWPAttributeTable* createAttributeTableWithTableIdentifier(std::uint32_t identifier, std::uint32_t tableClass,
                                                                bool inflate);
    KRWPAttributeTable* tableWithAvailableRange(Range range, std::uint32_t tableClass);
    void addOrExpandObject(Object* object, Range oldRange, Range newRange, KRWPAttributeTable* existingTable,
                           std::uint32_t tableClass, std::uint32_t existingObjectIndex);
    void collapseChangeTablesWithRange(Range range);
    void pResetNextTableIdentiferToLowest();
    void createTablesForMarkersInString(const char16_t* buffer, std::uint32_t length);
    void scanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t length);
    void optimize();

    // Paragraphs: the runs of the paragraph table. The last paragraph's range holds the terminator.
    std::uint32_t paragraphCount() const;
    std::uint32_t parIndexAtCharIndex(std::uint32_t c) const;
    Range parIndexRangeWithCharIndexRange(Range range) const;
    Range paragraphRangeAtParIndex(std::uint32_t i) const;
    Range paragraphRangeAtCharIndex(std::uint32_t c) const;
    std::uint32_t paragraphStartAtCharIndex(std::uint32_t c) const;
    std::uint32_t paragraphEndAtCharIndex(std::uint32_t c) const;
    /// With the flag, an index just after a paragraph break is its own paragraph end.
    std::uint32_t paragraphEndAtCharIndex(std::uint32_t c, bool allowAtEnd) const;
    bool paragraphStartsAtCharIndex(std::uint32_t c) const;
    KRSStyle* paragraphStyleAtParIndex(std::uint32_t i) const;
    KRSStyle* paragraphStyleAtParIndex(std::uint32_t i, Range* range) const;
    KRSStyle* paragraphStyleAtCharIndex(std::uint32_t c, Range* range = nullptr) const;
    std::uint32_t paragraphLevelAtParIndex(std::uint32_t i) const;
    std::uint32_t paragraphFlagsAtParIndex(std::uint32_t i) const;
    std::uint32_t paragraphLevelAtCharIndex(std::uint32_t c) const;
    std::uint32_t paragraphFlagsAtCharIndex(std::uint32_t c) const;
    void setParagraphLevelAtParIndex(std::uint32_t level, std::uint32_t i);
    void setParagraphLevelAtCharIndex(std::uint32_t level, std::uint32_t c);
    void setParagraphFlagsAtParIndex(std::uint32_t flags, std::uint32_t i);
    void setParagraphFlagsAtCharIndex(std::uint32_t flags, std::uint32_t c);
    /// The paragraph's outline level, or one below the nearest heading before it.
    int calcOutlineLevelForParagraphAtParIndex(std::uint32_t i) const;
    /// The nearest paragraph before i with an outline level above i's; not-found when none.
    std::uint32_t parentParIndexForParagraphAtParIndex(std::uint32_t i) const;
    /// The paragraphs under i (the top-level ones for not-found), in order.
    std::vector<std::uint32_t> childParIndicesForParagraphAtParIndex(std::uint32_t i, bool immediateOnly = true) const;
    /// The paragraph with every following paragraph below it in the outline.
    Range outlineRangeAtParIndex(std::uint32_t i) const;
    /// The paragraphs joined to i by U+000B breaks.
    Range topicRangeAtParIndex(std::uint32_t i) const;

    // Sections and layouts.
    std::uint32_t sectionCount() const;
    KRWPSection* sectionAtSectionIndex(std::uint32_t i) const;
    KRWPSection* sectionAtCharIndex(std::uint32_t c, Range* range) const;
    std::uint32_t sectionIndexAtCharIndex(std::uint32_t c) const;
    Range textRangeForSectionIndex(std::uint32_t i) const;
    Range sectionRangeIncludingNullForSectionIndex(std::uint32_t i) const;
    Range textRangeNotIncludingSectionBreakForSectionIndex(std::uint32_t i) const;
    KRWPSection* sectionWithName(const QString& name) const;
    /// Logs, unless the storage is being read, when its kind has no layout styles.
    void assertSupportsLayoutStyles() const;
    std::uint32_t layoutStyleCount() const;
    Object* layoutStyleAtCharIndex(std::uint32_t c, Range* range) const;
    Object* layoutStyleNoAssertAtCharIndex(std::uint32_t c, Range* range) const;
    std::uint32_t layoutStyleIndexAtCharIndex(std::uint32_t c) const;
    Object* layoutStyleAtLayoutIndex(std::uint32_t i) const;
    Range layoutStyleRangeForLayoutIndex(std::uint32_t i) const;

    // State.
    KRSStylesheet* stylesheet() const { return mStylesheet.get(); }
    int wpKind() const { return mWPKind; }
    void setWPKind(int kind);
    bool supportsLayoutStyles() const { return mWPKind == KRWPStorageKindBody || mWPKind == KRWPStorageKindUnclassified; }
    KRWPStorage* footnoteStorage() const { return mFootnoteStorage.get(); }
    KRWPController* controller() const { return mController.get(); }
    void setController(KRWPController* controller);
    /// The controller's change controller; none without a controller.
    KRWPChangeController* changeController() const;
    Object* document() const { return mDocument; }
    void setDocument(Object* document) { mDocument = document; }
    KRWPUndoGroupCore* undoGroupCore() const { return mUndoGroupCore; }
    /// The core of the undo group now open on the storage; the tables record into it.
    void setUndoGroupCore(KRWPUndoGroupCore* core);
    bool isInUndo() const { return mIsInUndo; }
    void lowLevelSetIsInUndo(bool inUndo);
    bool doesTrackUsageCounts() const { return mTrackUsageCounts; }
    void setDoesTrackUsageCounts(bool track);
    void adjustUsageCounts(std::int32_t delta);
    bool doesSkipSections() const { return mDoesSkipSections; }
    bool doesSkipLayoutStyles() const { return mDoesSkipLayoutStyles; }
    bool doNotCopyLayoutsAndSections() const { return mDoNotCopyLayoutsAndSections; }
    bool doesSkipObjectNotifications() const { return mSkipObjectNotifications; }
    void setShouldSkipObjectNotifications(bool skip);
    bool sourceIsStorage() const { return mSourceIsStorage; }
    bool isSubStorage() const { return mIsSubStorage; }
    std::uint32_t deletingTopicFlags() const { return mDeletingTopicFlags; }
    void setDeletingTopicFlags(std::uint32_t flags) { mDeletingTopicFlags = std::uint8_t(flags); }
    int storageStatusFlags() const { return mStorageStatusFlags; }
    void addStorageStatusFlag(int flag) { mStorageStatusFlags |= flag; }
    void removeStorageStatusFlag(int flag) { mStorageStatusFlags &= ~flag; }
    bool footnoteAddedOrRemovedSinceLayout() const { return mFootnoteAddedOrRemovedSinceLayout; }
    void setFootnoteAddedOrRemovedSinceLayout(bool flag) { mFootnoteAddedOrRemovedSinceLayout = flag; }
    bool isPopulatedWithInstructionalText() const { return mPopulatedWithInstructionalText; }
    void setPopulatedWithInstructionalText(bool flag) { mPopulatedWithInstructionalText = flag; }
    int statisticsTrackingDepth() const { return mStatisticsTrackingDepth; }
    Range statisticsDirtyRange() const { return mStatisticsDirtyRange; }
    void pMarkStatisticsChangedForRange(Range range);
    std::uint32_t frameCount() const { return mFrameCount; }
    void incrementFrameCount() { ++mFrameCount; }
    void decrementFrameCount();
    int styleReplacementPolicy() const { return mStyleReplacementPolicy; }
    void setStyleReplacementPolicy(int policy) { mStyleReplacementPolicy = policy; }
    void setIsPrototypeStorage(bool flag) { mStyleReplacementPolicy = flag ? 1 : 0; }
    void setIsPageSetStorage(bool flag) { mStyleReplacementPolicy = flag ? 2 : 0; }
    bool isPrototypeOrPageSet() const { return mStyleReplacementPolicy == 1 || mStyleReplacementPolicy == 2; }
    unsigned shouldDisallowElementKinds() const;
    bool allowsElementKind(unsigned kinds) const { return (shouldDisallowElementKinds() & kinds) == 0; }
    void setShouldDisallowElementKinds(unsigned kinds) { mDisallowElementKinds = kinds; }
    void addShouldDisallowElementKinds(unsigned kinds) { mDisallowElementKinds |= kinds; }
    void removeShouldDisallowElementKinds(unsigned kinds) { mDisallowElementKinds &= ~kinds; }
    /// The name of the first "Chapter N" that no section of the section table has yet.
    QString uniqueNameForSection() const;
    static QString localizationKeyPrefix() { return QStringLiteral("TEXT_"); }
    QString description() const override;

    // Change tracking: the switch, off until change tracking turns it on.
    bool isTrackingChangesEnabled() const { return mChangeTrackingEnabled; }
    bool isTrackingChanges() const { return mChangeTrackingEnabled; }
    /// Answers the previous setting.
    bool setTrackingChangesEnabled(bool enabled);

    // Document membership.
    void willBeAddedToDocument(Object* document, Object* context) override;
    void wasAddedToDocument(Object* document, Object* context) override;
    void willBeRemovedFromDocument(Object* document) override;
    void wasRemovedFromDocument(Object* document) override;
    void adoptDocument(Object* document);
    Ref<class Set> documentObjects() const;
    void sendWillBeAddedToDocumentToObject(Object* object);
    void sendWasAddedToDocumentToObject(Object* object);
    void sendWillBeRemovedFromDocumentToObject(Object* object);
    void sendWasRemovedFromDocumentToObject(Object* object);
    void controllerBeginEditingWithContext(Object* context);
    void controllerEndEditing();

    // Marks: the objects that entered (+1) or left (-1) the tables since marks were processed.
    void markObjectAsAdded(Object* object);
    void markObjectAsRemoved(Object* object);
    void pMarkObject(Object* object, int delta);
    void markEndEditingObject(Object* object, int delta);
    /// The net mark of the object; 0 when it has none.
    int markOfObject(const Object* object) const;
    int endEditingMarkOfObject(const Object* object) const;
    void processMarkedObjects() { processMarkedObjectsWithUndo(true, true); }
    void processMarkedObjectsWithUndo(bool withUndo, bool includingSections);
    void forgetMarkedObjects();
    void notifyAllObjects();
    void addInactiveDOLCObject(Object* object);
    void removeInactiveDOLCObject(Object* object);
    bool isInactiveDOLCObject(const Object* object) const;

protected:
    KRWPStorage();
    ~KRWPStorage() override;

private:
    /// Objects with their net marks, in the order they were first marked.
    struct MarkTable {
        std::vector<std::pair<Ref<Object>, int>> entries;
        std::unordered_map<const Object*, std::size_t> index;
        void add(Object* object, int delta);
        int markOf(const Object* object) const;
        bool isEmpty() const { return entries.empty(); }
    };

    /// The run range of a paragraph-breaking table, the last one reaching `end`.
    Range runRangeOf(KRWPAttributeTable* table, std::uint32_t i, std::uint32_t end) const;
    /// The outline level of the paragraph's style: -1 for body text.
    int outlineLevelOfParagraph(std::uint32_t i) const;
    /// Sets the flags and the level of paragraph i, keeping either one given as not-found.
    void setParagraphFieldsAtParIndex(std::uint32_t i, std::uint32_t flags, std::uint32_t level,
                                      const char* badIndexMessage);
    void pInitializeStringComponents(const QString& string, KRSStylesheet* stylesheet, int kind,
                                     KRWPSection* section, bool isNew);
    void pInitializeRequiredStylesComponent();
    void pInitializeFootnoteComponents();
    void pReplaceInternalCharacterStorageInRange(Range range, const QString& string);
    void pProcessMarkedObject(Object* object, int mark, bool immediate);
    void p_ProcessObjectMarks();
    void p_ProcessEndEditingObjectMarks();
    void processMarksInPasses(std::unique_ptr<MarkTable>& marks, void (KRWPStorage::*pass)());
    bool dolcMessagesAllowed(const Object* object) const;

    Object* mDocument = nullptr;
    Ref<KRSStylesheet> mStylesheet;
    int mWPKind = KRWPStorageKindUnclassified;
    QString mString;
    Ref<KRWPStorage> mFootnoteStorage;
    Ref<KRWPController> mController;
    bool mDoesSkipSections = false;
    bool mDoesSkipLayoutStyles = false;
    bool mDoNotCopyLayoutsAndSections = false;
    bool mSkipObjectNotifications = false;
    bool mTrackUsageCounts = true;
    bool mIsInUndo = false;
    std::uint8_t mDeletingTopicFlags = 0;
    bool mChangeTrackingEnabled = false;
    int mStyleReplacementPolicy = 0;
    bool mPopulatedWithInstructionalText = false;
    bool mSourceIsStorage = false;
    bool mFootnoteAddedOrRemovedSinceLayout = false;
    int mStatisticsTrackingDepth = 0;
    unsigned mDisallowElementKinds = 0;
    std::unique_ptr<MarkTable> mObjectMarks;
    std::unique_ptr<MarkTable> mEndEditingObjectMarks;
    Ref<Object> mAddedToDocumentContext;
    Range mStatisticsDirtyRange{Range::NotFound, 0};
    KRWPUndoGroupCore* mUndoGroupCore = nullptr;
    std::unique_ptr<KRWPAttributeTableContainer> mAttributeTableContainer;
    int mStorageStatusFlags = 0;
    std::uint32_t mFrameCount = 0;
    bool mIsSubStorage = false;
    std::vector<Ref<Object>> mInactiveDOLCObjects;
    bool mWillBeAddedCalled = false;
};
