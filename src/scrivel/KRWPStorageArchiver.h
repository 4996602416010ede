#pragma once

// Writes one storage (or chosen ranges of it, or a compact cell's text) as the "text-storage"
// tree below an element: the block structure of sections, layouts and paragraphs, way points,
// the change list, and each paragraph's inline content (change references, fields, character
// style runs, attachments, glyph variants, characters and breaks). One archiver serves one call.
//
// The two conversion buffers belong to the archiving run, not to one archiver: they are kept in
// the archiver's metadata and reused by every storage archiver of the run, so text is converted
// in windows of 4096 UTF-16 units without allocating per storage.

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class KRAXMLArchiver;
class KRWPAttributeTable;
class KRWPAttributeTableContainer;
class KRWPLayoutStyle;
class KRWPRangeVector;
class KRWPStorage;
class KRWPWayPoint;
class MutableData;

// Metadata keys the archiver reads.
extern const QString kKRWPArchivingMetaDataKey_WithoutChangeTracking; // "KRWPWithoutChangeTracking"
extern const QString kKRWPArchivingMetaDataKey_IncludeDeleted;        // "KRWPIncludeDeleted"
/// A dictionary from storage to an array of range values: selections written as way points.
extern const QString kKRWPArchivingMetaDataKey_SelectionDictionary; // "KRWPSelectionDictionary"
extern const QString kKRWPArchivingMetaDataKey_UTF8BufferData;      // "KRWPUTF8BufferData"
extern const QString kKRWPArchivingMetaDataKey_UTF16BufferData;     // "KRWPUTF16BufferData"

class KRWPStorageArchiver {
public:
    static constexpr std::uint32_t kWindowLength = 4096;
    static constexpr std::uint32_t kUTF8BufferLength = 24576;

    /// For a storage. Way points, when given (even empty), are written; selections in the
    /// metadata for this storage are merged into them.
    KRWPStorageArchiver(KRWPStorage& storage, KRAXMLArchiver& archiver, xmlNodePtr parentElement,
                        const std::vector<Ref<KRWPWayPoint>>* wayPoints = nullptr, bool maySplitFields = false,
                        KRWPLayoutStyle* frameLayoutStyle = nullptr);
    /// For a compact cell's text: the archiver owns the tables filled from the cell and reads
    /// the cell's characters in place.
    KRWPStorageArchiver(std::unique_ptr<KRWPAttributeTableContainer> cellTables, const char16_t* characters,
                        std::uint32_t characterCount, KRAXMLArchiver& archiver, xmlNodePtr parentElement);
    ~KRWPStorageArchiver();
    KRWPStorageArchiver(const KRWPStorageArchiver&) = delete;
    KRWPStorageArchiver& operator=(const KRWPStorageArchiver&) = delete;

    /// Writes (0, length), then completes association groups.
    bool writeAll();
    /// Writes the ranges in order, stopping at the first that fails; YES for none.
    bool writeRanges(const std::vector<Range>& ranges);

    // Services for the objects being encoded.
    KRAXMLArchiver& kraXMLArchiver() const { return mArchiver; }
    xmlNodePtr attachmentsElement();
    xmlNodePtr smartFieldsElement();
    /// The first answer is kept and returned for every later call, whatever the arguments.
    xmlNodePtr citationsElementWithNamespace(xmlNsPtr ns, const char* name);
    void writeParagraphsInRange(Range range, xmlNodePtr element);
    xmlNodePtr writeSmartField(Object* field, xmlNodePtr element, bool identifying);

    /// The intersection when not empty; else an empty range at a's location when b ends before
    /// it, otherwise at a's last character (a's location when a is empty).
    static Range PinRange(Range a, Range b);

    KRAVersion documentVersion() const { return mDocumentVersion; }
    bool archivesChanges() const { return mArchiveChanges; }
    bool skipsDeletedText() const { return mSkipDeletedText; }

private:
    void privateInit();
    Ref<MutableData> privateUnicodeConversionBufferWithKey(const QString& key, std::uint32_t byteLength);
    bool pWriteRange(Range range);
    xmlNodePtr frontElementNamed(xmlNodePtr* cache, xmlNsPtr ns, const char* name);

    void writeFootnotesInRange(Range range, Range footnoteIndexes, xmlNodePtr element);

    // Way points.
    std::uint32_t nextWayPointInRange(Range range);
    std::uint32_t writeWayPointAt(std::uint32_t index, Range range, xmlNodePtr element);
    void insertSelectionRanges(const std::vector<Range>& ranges);
    void addSelectionObject(Ref<KRWPWayPoint> wayPoint, bool priority);

    // Blocks.
    struct Block {
        KRWPAttributeTable* table = nullptr;
        std::uint32_t index = 0;
        Range range;
        bool found = false;
    };
    Block pFindBreakBlock(KRWPAttributeTable* table, KRWPAttributeTable* backup, std::uint32_t charIndex,
                          const KRWPRangeVector& ranges, std::uint32_t defaultEnd);
    Object* blockObject(const Block& block) const;
    void writeSectionsInRanges(KRWPRangeVector& ranges, xmlNodePtr element);
    void writeLayoutsInRanges(KRWPRangeVector& ranges, xmlNodePtr element);
    void writeParagraphsInRanges(KRWPRangeVector& ranges, xmlNodePtr element);
    /// The contents of a layout: objects of the table-of-contents table that write their own
    /// contents do so over their runs; everything else is written as paragraphs.
    void writeTOCFieldsInRanges(KRWPRangeVector& ranges, xmlNodePtr element);
    xmlNodePtr createSectionElement(Object* section, xmlNodePtr parent, bool continuation);
    xmlNodePtr createLayoutElement(Object* style, xmlNodePtr parent, bool continuation);
    xmlNodePtr createParagraphElement(KRWPAttributeTable* table, std::uint32_t index, xmlNodePtr parent,
                                      bool continuation);
    void writeEmptyFinalSectionAt(std::uint32_t e, xmlNodePtr element, const KRWPRangeVector& ranges);
    void writeEmptyFinalLayoutAt(std::uint32_t e, xmlNodePtr element, const KRWPRangeVector& ranges);
    void writeEmptyFinalParagraphAt(std::uint32_t e, xmlNodePtr element, const KRWPRangeVector& ranges);
    void writeEmptyFinalStyleRunAt(std::uint32_t e, xmlNodePtr element);
    std::uint32_t indexOfFirstVisibleCharacterInRange(Range range);

    // Changes.
    void writeChangesToElement(xmlNodePtr parent);
    void pWriteChange(Object* change, xmlNodePtr element);
    void pFillInMissingAssociatedChanges();

    // Inline content.
    void writeTextWithChangesInRange(Range range, xmlNodePtr element);
    void writeTextWithFieldsInRange(Range range, xmlNodePtr element);
    void writeMoreTextWithFieldsInRange(Range range, xmlNodePtr element);
    Object* nextSmartFieldInRange(Range range, Range* outRange);
    void writeSmartField(Object* field, Range whole, Range part, xmlNodePtr element);
    xmlNodePtr pWriteRefToSmartField(Object* field, xmlNodePtr element);
    void writeStyleRunsInRange(Range range, xmlNodePtr element);
    void writeCharsAndAttachmentsInRange(Range range, xmlNodePtr element);
    std::uint32_t indexForAttachmentTable(KRWPAttributeTable* table, std::uint32_t charIndex) const;
    Object* objectInAttachmentTable(KRWPAttributeTable* table, std::uint32_t index, std::uint32_t* charIndex) const;
    void writeAttachment(Object* attachment, xmlNodePtr element);
    void writeAttributedCharsInRange(Range range, xmlNodePtr element);
    void writeCharsInRange(Range range, xmlNodePtr element);
    void pWriteElementForBreak(char16_t character, std::uint32_t index, xmlNodePtr element);

    KRWPAttributeTable* table(std::uint32_t type) const;
    char16_t characterAt(std::uint32_t index) const;

    std::int32_t mWPKind = 0;
    std::unique_ptr<KRWPAttributeTableContainer> mOwnedTables;
    KRWPAttributeTableContainer* mStorageTables = nullptr;
    Range mArchiveRange;
    std::uint32_t mFirstCharIndexArchived = Range::NotFound;
    KRWPStorage* mStorage = nullptr;
    const char16_t* mStorageText = nullptr;
    std::uint32_t mStorageLength = 0;
    std::uint32_t mTotalLength = 0;
    KRWPStorage* mFootnoteStorage = nullptr;
    KRWPLayoutStyle* mFrameLayoutStyle = nullptr;
    KRAXMLArchiver& mArchiver;
    xmlNodePtr mParentElement = nullptr;
    xmlNodePtr mAttachmentsElement = nullptr;
    xmlNodePtr mSmartFieldsElement = nullptr;
    xmlNodePtr mCitationsElement = nullptr;
    xmlNodePtr mLastSectionElement = nullptr;
    xmlNodePtr mLastLayoutElement = nullptr;
    xmlNodePtr mLastParagraphElement = nullptr;
    xmlNodePtr mChangeTrackElement = nullptr;
    bool mWroteChanges = false;
    bool mPartialFieldsOK = false;
    bool mHintForLayout = false;
    bool mHasAttachmentsOrFootnotes = false;
    bool mArchiveChanges = false;
    bool mSkipDeletedText = false;
    KRAVersion mDocumentVersion = 0;
    std::vector<Ref<KRWPWayPoint>> mWayPoints;
    std::uint32_t mCurrentWayPoint = 0;
    std::vector<std::uint32_t> mSmartFieldTableIndices;
    std::vector<KRWPAttributeTable*> mChangeTables;
    std::vector<std::pair<std::uint32_t, xmlNodePtr>> mAssociationElements;
    Ref<MutableData> mUTF16Buf;
    Ref<MutableData> mUTF8Buf;
    std::unordered_set<const Object*> mArchivedFields;
    std::unordered_set<const Object*> mArchivedChanges;
    std::vector<Object*> mArchivedAssociatedChanges;
};
