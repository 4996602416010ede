#pragma once

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

class Array;
class Dictionary;
class KRSStyle;
class KRWPAttachment;
class KRWPStorage;
class KRYChangeTrackingSessionManager;
class KRWPTextCellAttributeIterator;
class KRSStylesheet;
class KRUPointerKeyDictionary;
class KRRCanvas;
class Font;
class KRUTextServices;
class KRWPFrame;
class KRWPLayoutStyle;
class KRWPParagraphStyle;
class MutableSet;
class Set;

/// One packed record of a cell: the run of one table starting at a character. Sixteen bytes: the
/// table identifier, the kind (the fixed table type, or 18 + the class of a dynamic table), for
/// paragraph records the level in the low nibble and the low four paragraph flags in the high one,
/// the start offset and the run's object, which the cell retains (none for the null value).
struct KRWPTextCellAttribute {
    std::uint16_t tableIdentifier = 0;
    std::uint8_t kind = 0;
    std::uint8_t levelAndFlags = 0;
    std::uint32_t offset = 0;
    Object* object = nullptr;

    std::uint32_t level() const { return levelAndFlags & 0x0F; }
    std::uint32_t flags() const { return levelAndFlags >> 4; }
    static std::uint8_t packLevelAndFlags(std::uint32_t level, std::uint32_t flags)
    {
        return std::uint8_t((level & 0x0F) | ((flags & 0x0F) << 4));
    }
};
static_assert(sizeof(KRWPTextCellAttribute) == 16, "a cell record is 16 bytes");

/// Kinds of records, by what their objects are and how they are counted.
namespace krwp_cellkinds {
/// Kinds whose objects the cell tells of its uses: 0 to 7, 11 to 17, 19 to 23.
bool IsUsageCountingAttribute(std::uint32_t kind);
/// Kinds whose objects know the storage they sit in: 2 to 7, 14, 19 to 23.
bool AttributeTableKindTracksParentStorage(std::uint32_t kind);
/// Smart fields: 3 to 7, 14 and 19.
bool IsSmartFieldKind(std::uint32_t kind);
/// Tracked changes: 20 to 23.
bool IsChangeKind(std::uint32_t kind);
} // namespace krwp_cellkinds

/// The compact text of a table cell or a shape: the characters and the runs of all attribute
/// tables packed into one block, without tables, undo or layout. Questions about the text are
/// answered from the block; real editing inflates the cell into a temporary storage of the cell
/// kind and deflates the result back.
class KRWPTextCell : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPTextCell)
public:
    static constexpr std::uint32_t kFlagUsageCountsInUndo = 0x20;
    static constexpr std::uint32_t kFlagInflated = 0x40;

    static Ref<KRWPTextCell> create();
    /// Breaks become U+000A, with one paragraph record holding the style per paragraph; other
    /// characters below U+0020 but tab, U+FFFC and U+007F become "?". A null string is empty.
    static Ref<KRWPTextCell> createWithString(const QString& string, KRSStyle* paragraphStyle);
    /// The same; with `urlify`, every address with a scheme in the text becomes a link field
    /// over it, in the link character style of the paragraph style's stylesheet.
    static Ref<KRWPTextCell> createWithString(const QString& string, KRSStyle* paragraphStyle, bool urlify);

    // The block.
    std::uint32_t flags() const { return m_flags; }
    std::uint32_t characterCount() const { return m_characterCount; }
    std::uint32_t attributeCount() const { return m_attributeCount; }
    const char16_t* textPtr() const { return reinterpret_cast<const char16_t*>(m_block.data()); }
    const KRWPTextCellAttribute* attributes() const;
    const KRWPTextCellAttribute& attributeAtIndex(std::uint32_t i) const { return attributes()[i]; }
    /// Replaces the block; the cell takes over one reference to each record's object.
    void setContents(const char16_t* characters, std::uint32_t characterCount,
                     const std::vector<KRWPTextCellAttribute>& records);
    /// Releases every record's object and empties the cell.
    void freeData();

    bool isInflated() const { return (m_flags & kFlagInflated) != 0; }
    void setIsInflated();
    void clearIsInflated() { m_flags &= ~kFlagInflated; }

    // The text.
    char16_t characterAtIndex(std::uint32_t i) const { return i < m_characterCount ? textPtr()[i] : 0; }
    /// The characters; U+FFFC shows as "?" when the cell holds an attachment.
    QString string() const;
    /// The characters with the spans of tracked deletions cut out.
    QString stringWithChangesAccepted() const;
    /// The same, or the plain characters, without attachment characters (U+FFFC, U+000E) on request.
    QString stringWithChangesAccepted(bool acceptChanges, bool removeAttachments) const;

    // Styles.
    bool hasNonTrivialTextStyle() const { return m_attributeCount > 0; }
    bool hasParagraphAttribute() const;
    Object* characterStyleAtCharIndex(std::uint32_t c) const;
    Object* paragraphStyleAtCharIndex(std::uint32_t c, Range* effectiveRange, Object* cellParagraphStyle) const;
    Object* actualParagraphStyleAtCharIndex(std::uint32_t c) const;
    std::uint32_t actualParagraphFlagsAtCharIndex(std::uint32_t c) const;
    std::uint32_t actualParagraphLevelAtCharIndex(std::uint32_t c) const;
    /// The stylesheet of the first paragraph or character style record that has one.
    Object* pStylesheet() const;
    /// Whether some record holds exactly the object.
    bool pHasObject(const Object* object) const;
    bool usesStyle(const Object* style) const { return pHasObject(style); }
    /// Every paragraph record takes the style, with its use counted (one per record) or not.
    void setParagraphStyle(KRSStyle* style);
    void setParagraphStyleForCopying(KRSStyle* style);
    /// Drops the character-style records; answers how many went.
    std::uint32_t p_internalClearCharacterStylesForCopy() { return removeRecordsOfKind(1); }
    std::uint32_t clearMispelledWords() { return removeRecordsOfKind(9); }
    std::uint32_t clearGrammarErrors() { return removeRecordsOfKind(10); }
    /// Whether spell-checking must inflate the cell: a field that cannot be edited, a change, or a
    /// style whose language is not the given one.
    bool needsInflationForSpellCheck(const QString& language) const;
    /// Replaces the first paragraph or character style without a stylesheet by a variation of the
    /// stylesheet's style of its parent identifier (else the class's default style) with its
    /// overrides. Answers whether it found one; callers repeat until no.
    bool checkAndFixOrphanedTextStylesGivenStylesheet(KRSStylesheet* stylesheet);
    /// Raises or lowers (delta +1 or -1) the usage counts of the records' objects.
    void adjustUsageCounts(int delta, bool inUndo);

    // Fields and attachments.
    Object* smartFieldAtCharIndex(std::uint32_t c, std::uint32_t tableType, Range* effectiveRange) const;
    /// The fields of kinds 3 to 7, 14 and 19; none when there is none.
    Ref<Array> allSmartFields() const;
    bool hasSmartFields() const;
    bool hasSmartField(const Object* field) const { return pHasObject(field); }
    bool hasSmartFieldsOrChanges() const;
    bool hasAutoUpdateSmartFields() const;
    bool hasLocalizableSmartFields() const;
    bool hasHyperlink() const;
    Ref<Array> allAttachments() const;
    bool hasAttachment() const;
    Object* attachmentAtCharIndex(std::uint32_t c) const;
    Object* attachmentOrFootnoteAtCharIndex(std::uint32_t c) const;
    /// Has every attachment of the cell perform the operation with the argument; an operation
    /// checks itself whether the attachment answers it.
    void makeAttachmentsPerformSelector(const std::function<void(KRWPAttachment&, Object*)>& selector,
                                        Object* argument) const;

    // Changes.
    bool hasChanges() const;
    bool hasChange(const Object* change) const { return pHasObject(change); }
    Ref<Array> allChanges() const;
    Range findRangeOfChange(const Object* change) const;
    /// The other half of a replacement, with its range when asked.
    Object* changeAssociatedWithChange(const Object* change, Range* range) const;
    /// Among the attribute changes of the table starting at the range's location, the one next
    /// newer than the given change (the earliest later date); none when there is none.
    Object* nextNewerChangeAfter(const Object* change, std::uint32_t tableIndex, Range range) const;
    /// Every change record loses its object (its use lowered).
    void stripChanges();
    /// Changes and attachments take the manager's sessions for theirs. Whether every change
    /// found its session; when one did not, the cell strips its changes.
    bool syncChangeTrackingSessionsWithSessionManager(KRYChangeTrackingSessionManager& manager);
    /// The same with the manager of the document's text services, looked up at the first change;
    /// without a document, services or manager the changes are stripped as well.
    void pSyncChangeTrackingSessionsWithDocument(Object* document);
    /// Accepts every tracked change through a temporary storage over the paragraph style's
    /// stylesheet: deleted text goes, and the cell holds no change afterwards.
    void forceAcceptAllChangesWithParagraphStyle(KRSStyle* paragraphStyle, KRUTextServices* services);
    bool hasDeletedTextSomeHidden(bool* someHidden) const;
    bool hasAccessibleChanges() const;
    /// Shows or hides every change; a cell cannot hold breaks back, so paragraph records are
    /// reported as a programming error.
    void showHideAllDeletedTextChanges(bool show);
    /// Whether clearing the style overrides in the stylesheet would change the cell. The cell
    /// paragraph style is required: without it this raises.
    bool canClearStyleOverridesInStylesheet(KRSStylesheet* stylesheet, KRSStyle* cellParagraphStyle) const;

    /// The objects the document knows of: all but styles and layouts; none when empty.
    Ref<Array> documentObjects() const;
    /// The document messages go to those objects.
    void willBeAddedToDocument(Object* document, Object* context);
    void wasAddedToDocument(Object* document, Object* context);
    void willBeRemovedFromDocument(Object* document);
    void wasRemovedFromDocument(Object* document);
    /// Orphan counts of the usage-counting records' objects.
    void incrementOrphanCount();
    void decrementOrphanCount();
    /// Moves the cell to another stylesheet: its styles are taken from the map (required), the
    /// other objects are told.
    void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap);
    /// A cell of the same stylesheet: styles shared, fields and changes copied, character styles
    /// dropped on request; changes kept. Another stylesheet than the paragraph style's is a
    /// programming error (none).
    Ref<KRWPTextCell> copyWithStylesheet(KRSStylesheet* stylesheet, KRSStyle* paragraphStyle,
                                         bool clearCharacterStyles) const
    {
        return copyWithStylesheet(stylesheet, paragraphStyle, clearCharacterStyles, nullptr, nullptr, false);
    }
    /// The same, with changes accepted on request. A cell whose styles belong to another
    /// stylesheet, whose changes are to be accepted or whose objects cannot copy themselves is
    /// copied through a temporary storage (with the services); any other is copied record by
    /// record.
    Ref<KRWPTextCell> copyWithStylesheet(KRSStylesheet* stylesheet, KRSStyle* paragraphStyle,
                                         bool clearCharacterStyles, KRUTextServices* sourceServices,
                                         KRUTextServices* targetServices, bool acceptChanges) const;

    // Storages.
    /// Fills the storage from the cell (the storage edits the cell's content from now on).
    void inflateIntoWPStorage(KRWPStorage* storage, KRSStyle* paragraphStyle);
    /// Ends an inflation without taking the storage's content back; the storage is emptied.
    void discardedInflationFromWPStorage(KRWPStorage* storage);
    /// Takes the storage's content; its controller, when it has one, is emptied.
    void deflateFromWPStorage(KRWPStorage* storage);

    void inflateIntoWPFrame(KRWPFrame* frame, KRWPLayoutStyle* layoutStyle, KRSStyle* paragraphStyle);
    void discardedInflationFromWPFrame(KRWPFrame* frame);
    void deflateFromWPFrame(KRWPFrame* frame);
    /// A new storage of the cell's text over the style's stylesheet, owned by the caller.
    Ref<KRWPStorage> createStorageFromCellContents(KRSStyle* paragraphStyle, KRUTextServices* services);
    /// Removes the element kinds (and change tracking, advanced breaks) through a temporary storage.
    void removeElementKinds(unsigned elementKinds, bool removeChangeTracking, bool removeAdvancedBreaks,
                            KRSStyle* paragraphStyle);
    /// Appends the separator (0 for none) and the other cell's text; the styles are this cell's
    /// and the other's paragraph styles, both required.
    void appendTextCell(const KRWPTextCell* other, char16_t separator, KRSStyle* paragraphStyle,
                        KRSStyle* otherParagraphStyle, KRUTextServices* services);

    // Drawing and measuring.
    /// Plain text in a style that measures fast, without tabs.
    bool canUseFastMeasure(KRWPParagraphStyle* paragraphStyle) const;
    /// Plain text in a style that draws fast, without tabs, all of it covered by the style's font.
    bool canUseFastDraw(KRWPParagraphStyle* paragraphStyle) const;
    /// Draws the characters straight into the current graphics context (y growing downwards),
    /// without inflating: one line in the paragraph style's font, aligned by the style's
    /// alignment and the layout style's vertical alignment inside the bounds. Meant for cells that
    /// `canUseFastDraw`; the update rectangle is not used.
    void fastDrawInBoundsRect(const Rect& bounds, const Rect& updateRect, KRWPLayoutStyle* layoutStyle,
                              KRWPParagraphStyle* paragraphStyle, float scaledAntiAliasThreshold) const;
    /// Inflates the cell into the frame (with the layout style), draws it there and discards the
    /// inflation again: the cell is as it was afterwards.
    void drawInWPFrame(KRWPFrame* frame, const Rect& bounds, const Rect& updateRect, KRWPLayoutStyle* layoutStyle,
                       KRSStyle* paragraphStyle, KRRCanvas* canvas);
    /// Draws the text of a frame the cell is inflated into: the frame takes the size of the
    /// bounds and is laid out, and the update rectangle (in the bounds' space) is drawn with the
    /// frame's origin at the bounds' origin, without selection.
    void drawInInflatedWPFrame(KRWPFrame* frame, const Rect& bounds, const Rect& updateRect, KRRCanvas* canvas) const;
    /// The font of the text's start: the paragraph style's font for the character style at 0.
    Ref<Font> fontWithParagraphStyle(KRWPParagraphStyle* paragraphStyle) const;
    /// Adds every font the text uses.
    void fontsWithParagraphStyle(KRWPParagraphStyle* paragraphStyle, MutableSet& set) const;

    // Property values.
    /// The property's value for the cell as a whole: the character style at 0 for character
    /// properties it sets, the cell paragraph style, its list style and the list level of the
    /// first paragraph record for the others. An unknown key is a programming error and none.
    Ref<Object> valueForProperty(const QString& key, KRSStyle* cellParagraphStyle) const;
    /// Adds every value the property takes in the cell; the null object stands for paragraph
    /// styles that vary.
    void valuesForProperty(const QString& key, MutableSet& set, KRSStyle* cellParagraphStyle) const;
    /// Applies an inspector's values to the whole cell: the pseudo-properties (character style,
    /// list level or its change, continuity, a tab to add or remove, paragraph style, paragraph
    /// stroke colour and thickness) and the paragraph and list properties to every paragraph, the
    /// character properties to every character style. Empty maps count as none. Answers the
    /// first paragraph's new style when it changed, else none.
    Ref<KRSStyle> setValuesForParProperties(const Dictionary* paragraphProperties, const Dictionary* characterProperties,
                                            const Dictionary* listProperties, const Dictionary* pseudoProperties,
                                            KRSStyle* cellParagraphStyle);

    /// The keys an inspector may set on a cell: the paragraph and list styles' properties and
    /// pseudo-properties and the controller's common pseudo-properties, but the layout style and
    /// the attribute changes of the font panel. Made once.
    static Ref<Set> inspectableProperties();

    bool isEqualToTextCell(const KRWPTextCell* other) const;
    bool isEqual(const Object* other) const override;

    // Archive.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Registers "ct" and, for documents before the 09 format, "cell-text".
    static void registerClass();

protected:
    KRWPTextCell() = default;
    ~KRWPTextCell() override;

private:
    friend class KRWPTextCellAttributeIterator;
    KRWPTextCellAttribute* mutableAttributes();
    /// The index of the last record of the kind starting at or before c; not-found when none.
    std::uint32_t lastRecordOfKindAtOrBefore(std::uint32_t kind, std::uint32_t c) const;
    /// The end of record i's run: the next record of the same kind and identifier, or the text's end.
    std::uint32_t runEnd(std::uint32_t i) const;
    std::uint32_t removeRecordsOfKind(std::uint32_t kind);
    /// Whether copying into the stylesheet needs a temporary storage.
    bool needsFullCopy(KRSStylesheet* stylesheet, bool acceptChanges) const;
    void initWithPlainUTF8(const QByteArray& utf8);
    /// Takes a duplicate of the other cell's block, with its own references and uses.
    void setContentsCopiedFrom(const KRWPTextCell& other);
    void encodeFullFormWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version);
    void readFullFormWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, xmlNodePtr storageElement,
                                       KRAVersion version);

    /// The characters, padded to a multiple of eight bytes, then the records.
    std::vector<std::uint64_t> m_block;
    std::uint32_t m_characterCount = 0;
    std::uint32_t m_attributeCount = 0;
    std::uint32_t m_flags = 0;
};
