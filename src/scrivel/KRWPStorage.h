#pragma once

#include "KRWPAttributeTableTypes.h"
#include "KRWPBaseSelection.h"
#include "KRWPStatistics.h"

#include "FullAddressWithInnerAddressString.h"

#include "KRUDocumentObject.h"

#include "KRAVersion.h"
#include "KRAXMLCoding.h"
#include "KRVPBOisKRWPStorage.h"
#include "KRAXMLTypes.h"

#include "Object.h"
#include "Range.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class KRSStyle;
class KRAXMLUnarchiver;
class KRSStylesheet;
class Dictionary;
class KRUMutableRetainedPointerSet;
class KRUPointerKeyDictionary;
class KRUSearchPosition;
class KRUTextServices;
class KRWPAttributeTable;
class KRWPAttributeTableContainer;
class KRWPBaseSelection;
class AttributedString;
class CharacterSet;
class KRWPChangeController;
class KRWPController;
class KRWPCoreStringWrapper;
class KRWPStorageSearchEngine;
class MutableString;
class KRWPSection;
class KRWPUndoGroup;
class Font;
class MutableAttributedString;
class MutableDictionary;
class KRWPUndoGroupCore;
class Class;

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
class KRWPStorage : public Object,
                    public KRUDocumentObject,
                    public FullAddressWithInnerAddressString,
                    public KRAXMLCoding,
                    public KRVPBOisKRWPStorage {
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
    /// An empty text of the kind over the stylesheet, to be filled by a reader: no section or
    /// layout is made for a body, as the file brings its own.
    static Ref<KRWPStorage> createForReading(KRSStylesheet* stylesheet, int kind);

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
    /// Replaces characters without telling the tables, recording the edit in the open undo
    /// group; refuses a range reaching the terminator.
    void pReplaceInternalCharacterStorageInRange(Range range, const QString& string);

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

    // Compact cell text.
    /// Packs the characters and the runs a cell may hold into the cell, replacing its block.
    void deflateToWPTextCell(class KRWPTextCell* cell) const;
    static void deflateTables(KRWPAttributeTableContainer* container, const QString& string,
                              class KRWPTextCell* cell);
    /// Takes the cell's content (the storage's own is dropped) and marks the cell inflated; a
    /// text without paragraph records gets the style (else the stylesheet's default) at 0.
    void inflateFromWPTextCell(class KRWPTextCell* cell, KRSStyle* paragraphStyle);
    static void inflateTables(KRWPAttributeTableContainer* container, KRWPStorage* storage,
                              const class KRWPTextCell* cell);
    /// The characters become the whole text (with the terminator); every table is emptied. No undo.
    void replaceContentWithCharacters(const char16_t* characters, std::uint32_t length);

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
    /// The paragraph as stored, counting the breaks that hidden deleted text holds back: the
    /// paragraph run at the character, or the hidden break's backup record when one after the
    /// run's start stands before the character. Answers the table (none without a paragraph
    /// table) with the record's index and the paragraph's range.
    KRWPAttributeTable* forParagraphAtCharIndex(std::uint32_t c, std::uint32_t* index, Range* range) const;
    /// The style, flags and level of that paragraph; none, 0 and 0 without a paragraph table.
    KRSStyle* actualParagraphStyleAtCharIndex(std::uint32_t c, std::uint32_t* flags, std::int32_t* level,
                                              Range* range) const;
    KRSStyle* actualParagraphStyleAtCharIndex(std::uint32_t c) const;
    std::uint32_t actualParagraphFlagsAtCharIndex(std::uint32_t c) const;
    std::int32_t actualParagraphLevelAtCharIndex(std::uint32_t c) const;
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
    // The same for the paragraph covering a character.
    int calcOutlineLevelForParagraphAtCharIndex(std::uint32_t c) const;
    Range outlineRangeAtCharIndex(std::uint32_t c) const;
    Range topicRangeAtCharIndex(std::uint32_t c) const;
    bool paragraphCollapsedAtCharIndex(std::uint32_t c) const;
    bool paragraphHiddenAtCharIndex(std::uint32_t c) const;
    /// Whether every paragraph meeting the range is hidden.
    bool paragraphHiddenCharIndexRange(Range range) const;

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


    // Objects over ranges: styles, fields, proofing and search marks, glyph variants.
    /// Sets the object as the effective object of the type's table over the range, making the
    /// table when missing.
    void addObject(Object* object, std::uint32_t type, Range range);
    void addNullForAttributeTableType(std::uint32_t type, Range range);
    /// Entry i (none skips it) goes to table index i; over an empty range a field that may be
    /// empty gets one character.
    void addObjects(Object* const* objects, std::uint32_t count, Range range);
    void addObjectAtTableIndex(Object* object, std::uint32_t tableIndex, Range range);
    /// Entry i (none skips it) goes to the fixed table of type i.
    void addObjects(const std::array<Object*, 18>& objects, Range range);
    /// A dynamic table of the class with room over the range takes the object.
    void addObjectByClass(Object* object, std::uint32_t tableClass, Range range);
    void addObjectByExistingTableIndex(Object* object, std::uint32_t tableIndex, Range range);
    /// Only tables that track styles give up their objects; the others are left alone.
    void removeObject(std::uint32_t type, Range range);
    void removeObjectByClass(std::uint32_t tableClass, std::uint32_t tableIndex, Range range);
    void removeAllObjectsByClass(std::uint32_t tableClass, Range range);
    void clearAttributesAtRange(Range range) { removeObject(kCharacterTable, range); }
    Object* objectAtIndexInAttributeTable(std::uint32_t i, std::uint32_t type) const;
    std::uint32_t characterIndexAtIndexInAttributeTable(std::uint32_t i, std::uint32_t type) const;
    std::uint32_t indexAtCharacterIndexInAttributeTable(std::uint32_t c, std::uint32_t type) const;
    Range effectiveRangeAtIndexInAttributeTable(std::uint32_t i, std::uint32_t type) const;
    std::uint32_t countOfAttributesInAttributeTable(std::uint32_t type) const;
    /// The run holding the object (by identity); 0 without the table.
    std::uint32_t findIndexOfObjectInAttributeTable(const Object* object, std::uint32_t type) const;
    std::uint32_t firstTableIndexForTableClass(std::uint32_t tableClass) const;
    /// The dynamic table of the class holding the object, with the object's run and its index;
    /// not-found when none holds it.
    std::uint32_t findTableIndexByClass(std::uint32_t tableClass, const Object* object, Range* range,
                                        std::uint32_t* objectIndex = nullptr) const;
    /// The same, among the tables whose first run starting at or after the character holds it.
    std::uint32_t findTableIndexByClass(std::uint32_t tableClass, const Object* object, std::uint32_t c,
                                        Range* range, std::uint32_t* objectIndex) const;
    /// The objects of every run in order, the null value included; none without the table.
    Ref<class Array> generateObjectArrayFromAttributeTable(std::uint32_t type) const;
    Ref<class Array> generateObjectArrayWithoutNullsFromAttributeTable(std::uint32_t type) const;
    Object* characterStyleAtCharIndex(std::uint32_t c, Range* range = nullptr) const;
    Ref<Object> insertionCharacterStyleAtCharIndex(std::uint32_t c) const;
    /// The character style's value of the property at the character, else its paragraph style's.
    Ref<Object> valueForCharacterProperty(const QString& key, std::uint32_t c) const;
    /// The same, with the run over which it holds: the character-style run when that style
    /// answered, else that run within the paragraph's.
    Ref<Object> resolvedCharacterPropertyAtCharIndex(std::uint32_t c, const QString& key, Range* range) const;
    /// The font of the character and paragraph styles at the character, at the text scale (100 is
    /// unscaled); the range is where both styles stay the same.
    Ref<class Font> fontAtCharIndex(std::uint32_t c, int scaleTextPercent, Range* range) const;
    /// Whether a paragraph meeting the range has a fill or a text background, or a character run
    /// meeting it has a text background.
    bool hasBackgroundFillForRange(Range range) const;
    /// The styles the text uses, by identity: its character, paragraph and layout styles and its
    /// sections' styles; with `deep` also every style those refer to, however indirectly.
    Ref<KRUMutableRetainedPointerSet> referencedStyles(bool deep) const;
    /// The object of the table at the character; no table: none over (0, length).
    Object* objectAtCharIndexOfType(std::uint32_t c, std::uint32_t type, Range* range) const;
    class KRWPSmartField* smartFieldAtCharIndex(std::uint32_t c, std::uint32_t type, Range* range) const;
    class KRWPSmartField* tocFieldAtCharIndex(std::uint32_t c, Range* range) const;
    void addSmartField(class KRWPSmartField* field, Range range);
    void removeSmartField(class KRWPSmartField* field, Range range);
    bool hasSmartFields() const;
    bool hasSmartFieldsInRange(Range range) const;
    /// The fields over the whole text in storage order; empty when there are none.
    std::vector<Ref<class KRWPSmartField>> arrayOfSmartFields() const;
    /// The fields that update themselves and hold no deleted text: tables of contents first.
    std::vector<Ref<class KRWPSmartField>> arrayOfAutoUpdateSmartFields() const;
    void autoUpdateField(class KRWPSmartField* field, Range range, Object* document, Range* insertedRange,
                         Range* deletedRange);
    void autoUpdateSmartFieldsWithDocument(Object* document);
    void addMisspelledWordToRange(Range range);
    void removeMisspelledWordFromRange(Range range);
    bool misspelledWordAtCharIndex(std::uint32_t c, Range* range) const;
    bool misspelledWordInRange(Range range) const;
    bool hasMisspelledWords() const { return countOfAttributesInAttributeTable(kMisspellingTable) > 0; }
    void addGrammarError(Object* error, Range range);
    Object* grammarErrorAtCharIndex(std::uint32_t c, Range* range) const;
    void removeGrammarErrorFromRange(Range range);
    bool hasGrammarErrors() const { return countOfAttributesInAttributeTable(kGrammaticalErrorTable) > 0; }
    bool grammarErrorInRange(Range range) const;
    bool searchResultAtCharIndex(std::uint32_t c, Range* range) const;
    bool searchResultsInRange(Range range) const;
    void addGlyphVariantData(Object* selector, Range range);
    Object* glyphVariantDataAtCharIndex(std::uint32_t c, Range* range) const;
    void removeGlyphVariantDataFromRange(Range range);
    /// After the styles of the range changed: a glyph selector of a run meeting the range takes
    /// the font name of the styles at the run's start when it has none or has that one, and is
    /// taken away when it belongs to another font. Later runs are left alone.
    void fixGlyphVariantFontsForRange(Range range);

    // Attachments and footnotes.
    std::uint32_t attachmentCount() const { return countOfAttributesInAttributeTable(kAttachmentTable); }
    Object* attachmentAtAttachmentIndex(std::uint32_t i, std::uint32_t* charIndex) const;
    Object* attachmentAtCharIndex(std::uint32_t c) const;
    Object* attachmentOrFootnoteAtCharIndex(std::uint32_t c) const;
    /// The number of attachments before the character.
    std::uint32_t attachmentIndexForCharIndex(std::uint32_t c) const;
    std::uint32_t charIndexFromAttachment(const Object* attachment) const;
    Range attachmentRangeForTextRange(Range range) const;
    bool hasAttachmentOrFootnoteInTextRange(Range range) const;
    std::uint32_t footnoteCount() const { return countOfAttributesInAttributeTable(kFootnoteAttachmentTable); }
    Object* footnoteAtFootnoteIndex(std::uint32_t i, std::uint32_t* charIndex) const;
    Object* footnoteAtCharIndex(std::uint32_t c) const;
    std::uint32_t footnoteIndexForFootnote(const Object* footnote) const;
    std::uint32_t footnoteIndexForCharIndex(std::uint32_t c) const;
    Range footnoteRangeForTextRange(Range range) const;
    /// The attachments anchored in the range, in order; none when there are none.
    Ref<class Array> attachmentArrayForTextRange(Range range) const;
    Ref<class Array> footnoteArrayForTextRange(Range range) const;
    /// Whether an attachment anchored in the range may change its size when moved.
    bool dynamicAttachmentInTextRange(Range range) const;
    /// Whether some attachment is a table.
    bool hasTableAttachment() const;
    /// Whether find and replace can go inside the object: it holds texts (footnote references and
    /// marks aside), or shows a drawable with a search position; never when it is temporary.
    bool doesHaveTextStoragesInAttachment(const Object* attachment) const;
    /// Whether the storage takes the attachment: its element kind is allowed, and a text-box shape
    /// only where more nested text is.
    bool canAcceptAttachmentWithElement(const Object* attachment) const;
    void setServicesForAttachmentsAndFootnotes(KRUTextServices* services);
    /// For find and replace: the search position inside the next attachment after (before, when
    /// backwards) the location that holds text, moved to its first (last) place; none when no
    /// attachment has one. Flag 0x80000 passes over anchored attachments.
    Ref<KRUSearchPosition> nextChildPositionFromLocation(std::uint32_t location, bool backwards,
                                                         std::int32_t flags) const;
    /// Gives the footnote marks anchored in the range the string to show.
    void fixFootnoteMarksInTextRange(Range range, const QString& markString);
    /// Replaces the range by the marker of the type (U+FFFC attachment, U+000E footnote, U+0004
    /// section, U+0007 layout, U+2029 paragraph) and puts the object on the marker, or for the
    /// breaks on the character after it; answers the ranges really removed.
    Ref<KRWPBaseSelection> insertObject(Object* object, std::uint32_t type, Range range, Range* insertionRange);
    void insertAttachmentOrFootnote(Object* object, std::uint32_t c);
    /// Inserts a section break for a new section named and styled after the given one.
    void insertSection(KRWPSection* section, std::uint32_t c);
    Ref<KRWPBaseSelection> insertSection(KRWPSection* section, Range range, Range* insertionRange);
    Ref<KRWPSection> newSectionWithSection(KRWPSection* section);
    void insertLayoutStyle(Object* layoutStyle, std::uint32_t c);
    void insertLayoutStyle(Object* layoutStyle, Range range);
    /// The index just after the first occurrence of the character at or after the start.
    std::uint32_t indexAfterCharacter(char16_t character, std::uint32_t start) const;

    /// The object of each listed table at the character (all tables without a list); the range
    /// is the intersection of the runs found, (0, length) when no table was found.
    std::vector<Object*> objectsAtCharacterIndex(std::uint32_t c, Range* range, const std::uint32_t* tableIndexes,
                                                 std::uint32_t count) const;
    /// The same for fixed table types (a fixed table's index is its type).
    std::vector<Object*> objectsAtCharacterIndexForAttributeTableTypes(std::uint32_t c, Range* range,
                                                                       const std::uint32_t* types,
                                                                       std::uint32_t count) const;
    /// The objects of the 18 fixed tables (or of the listed types) at the character in a new array
    /// of 18 entries, the null value where there is none.
    Ref<class Array> objectArrayFromCharacterIndex(std::uint32_t c, Range* range, const std::uint32_t* types = nullptr,
                                                   std::uint32_t count = 0) const;
    void replaceObjectAtIndexInAttributeTable(std::uint32_t i, Object* object, std::uint32_t type);
    /// The field of table 3 at the character when it is editable and not all deleted text.
    class KRWPSmartField* editableSmartFieldAtCharIndex(std::uint32_t c, Range* range = nullptr) const;
    Ref<class Array> allSearchResults() const;
    /// The storage's sections: visible ones (table 12) and those whose break is hidden (table 16).
    Ref<class Array> visibleSections() const;
    Ref<class Array> hiddenSections() const;
    /// The visible sections followed by the hidden ones; none when there are neither.
    Ref<class Array> visibleAndHiddenSections() const;
    bool hasSectionStyle(const Object* style) const;
    /// Whether the layout (else section) run at the range's start ends within it and another follows.
    bool rangeContainsLayoutOrSectionBreak(Range range) const;
    /// Takes the layout styles out; answers the first one, none when there were none.
    Ref<Object> removeLayoutStyleAttributeTable();
    /// Replaces an attachment or footnote anchor by its text: a textual attachment's string
    /// equivalent; with `expand`, another object's change-text description set off from its
    /// neighbours by ", "; else nothing.
    void convertAttachmentOrFootnoteToText(Object* object, std::uint32_t c, bool expand = false);
    /// Turns the chosen kinds of anchors into their text (see above), then processes the marks.
    void removeTextualAttachments(bool textual, bool graphical, bool footnotes, bool expand = false);
    /// In a footnote storage: the text of footnote n with its closing U+0006; (length, 0) past
    /// the last.
    Range calcFootnoteStorageTextRangeForFootnoteIndex(std::uint32_t n) const;
    /// In a footnote storage: the number of paragraphs before p that close a footnote.
    std::uint32_t calcFootnoteIndexWithParagraphIndex(std::uint32_t p) const;
    /// In a footnote storage: the paragraphs (first, count) of the footnote holding paragraph p;
    /// location not-found past the paragraphs.
    Range calcFootnoteStorageParagraphRangeWithParagraphIndex(std::uint32_t p) const;

    // Visible paragraph values and tracked text.
    KRSStyle* visibleParagraphStyleAtParIndex(std::uint32_t i, Range* range = nullptr) const;
    KRSStyle* visibleParagraphStyleAtCharIndex(std::uint32_t c, Range* range = nullptr) const;
    std::uint32_t visibleParagraphFlagsAtCharIndex(std::uint32_t c) const;
    std::uint32_t visibleParagraphLevelAtCharIndex(std::uint32_t c) const;
    /// Set the values as the reader sees them, recording undo and tracked changes.
    void setVisibleParagraphFlags(std::uint32_t flags, std::uint32_t i) { setParagraphFlagsAtParIndex(flags, i); }
    void setVisibleParagraphLevel(std::uint32_t level, std::uint32_t i) { setParagraphLevelAtParIndex(level, i); }
    /// Tracks no more changes from now on.
    void stopTrackingChanges() { setTrackingChangesEnabled(false); }

    /// The paragraph with the following paragraphs it joins while its break is tracked-deleted
    /// text; the last paragraph's range holds the terminator.
    Range nonDeletedParagraphRangeAtParIndex(std::uint32_t i) const;
    /// The style and level of the first paragraph of that joined paragraph, which govern all of
    /// it; the range is the joined paragraph's.
    KRSStyle* nonDeletedParagraphStyleAtParIndex(std::uint32_t i, Range* range = nullptr) const;
    KRSStyle* nonDeletedParagraphStyleAtCharIndex(std::uint32_t c, Range* range = nullptr) const;
    std::uint32_t nonDeletedParagraphLevelAtParIndex(std::uint32_t i) const;
    std::uint32_t visibleParagraphFlagsAtParIndex(std::uint32_t i) const;
    std::uint32_t visibleParagraphLevelAtParIndex(std::uint32_t i) const;
    /// Only in outline mode (the controller's outliner on); asking otherwise is reported.
    bool paragraphCollapsedAtParIndex(std::uint32_t i) const;
    bool paragraphHiddenAtParIndex(std::uint32_t i) const;
    bool paragraphHiddenParIndexRange(Range paragraphs) const;
    /// The table of tracked deletions; none when changes were never tracked.
    KRWPAttributeTable* deletionChangesTable() const;
    /// The table of tracked insertions; none when there is none.
    KRWPAttributeTable* insertionChangesTable() const;
    /// The change table of the change's class that holds it, with the change's run; not-found
    /// when none does.
    std::uint32_t findTableIndexContainingChange(const class KRWPChange* change, Range* range) const;
    /// The change's run within the text; (not-found, 0) when no table holds it.
    Range findRangeOfChange(const class KRWPChange* change) const;
    /// After a read: a change of paragraph, layout or section granularity whose run covers only
    /// part of a block of its kind is stretched over the whole blocks it touches.
    void fixupUndersizedGranularChanges();
    /// Replaces each break inside the range by the placeholder of a hidden break (U+000F for a
    /// paragraph break, U+0010 for a layout break, U+0011 for a section break); the records the
    /// break began move to the backup tables, which keep the real break. Not tracked.
    void replaceBreaksInRange(Range range);
    /// The other half of a replacement: the change of the opposite table (deletions for an
    /// insertion, insertions otherwise) with the same association just before or just after the
    /// change's run, which first takes in the composing input it touches. None, with the range
    /// untouched, when there is none.
    class KRWPChange* changeAssociatedWithChange(const class KRWPChange* change, Range* range) const;
    /// The first change of the opposite table with the same association, wherever it lies.
    class KRWPChange* findChangeAssociatedWithChange(const class KRWPChange* change) const;
    bool deletedTextAtCharIndex(std::uint32_t c) const;
    /// Whether the character lies in tracked-deleted text whose change is hidden.
    bool hiddenTextAtCharIndex(std::uint32_t c) const;
    /// The tracked-deleted (hidden) text within the range; none when there is none.
    Ref<KRWPBaseSelection> deletedRangesInRange(Range range) const;
    Ref<KRWPBaseSelection> hiddenRangesInRange(Range range) const;
    bool hasDeletedTextInRange(Range range) const;
    bool hasNonDeletedTextInRange(Range range) const;
    /// Whether some character of the range is shown: not tracked-deleted text that is hidden.
    bool hasVisibleTextInRange(Range range) const;
    bool changeTrackingHasChanges() const;
    /// The tracked changes whose runs meet the range, each once in text order (deletions and
    /// insertions first, then the other change tables), with the changes of the texts of the
    /// attachments in the range when asked; none when there are none.
    Ref<Array> changeTrackingChangesIntersectingRange(Range range, bool includingAttachments) const;
    bool hasTrackedChangesIntersectingRange(Range range) const;
    /// Forgets the page index of every tracked change in the change tables.
    void clearPageIndexForAllChanges();

    // Attributed strings for the platform text system (pasteboard, drags, accessibility).
    /// The visible text (tracked deletions left out) with the platform attributes of its styles,
    /// links and list labels. Textual attachments become their text; graphical ones what the
    /// delegate makes of them, else they are removed. Ignoring lists leaves list paragraphs
    /// without text lists and labels. A stripping export replaces every attachment by the
    /// character given, or removes it for an empty one.
    Ref<MutableAttributedString> caspirAttributedString() const;
    Ref<MutableAttributedString>
    caspirAttributedStringWithAttributeDelegate(class KRWPAttributedStringAttributeDelegate* delegate) const;
    Ref<MutableAttributedString>
    caspirAttributedStringWithAttributeDelegate(class KRWPAttributedStringAttributeDelegate* delegate,
                                                bool ignoreLists) const;
    /// With the conversion delegate over the editing controller's text services.
    Ref<MutableAttributedString> caspirAttributedStringWithDefaultAttributeDelegate() const;
    Ref<MutableAttributedString> pCaspirAttributedStringWithDefaultDelegateIgnoreLists(bool ignoreLists,
                                                                                       bool stripAttachments,
                                                                                       const QString& attachmentChar) const;
    Ref<MutableAttributedString>
    pCaspirAttributedStringWithAttributeDelegate(class KRWPAttributedStringAttributeDelegate* delegate,
                                                 bool ignoreLists, bool stripAttachments,
                                                 const QString& attachmentChar) const;
    /// A range exported through a copy of it, lists ignored: attachments become one space each
    /// (the first two) or are removed.
    Ref<MutableAttributedString> caspirAttributedSubstringFromRange(Range range) const;
    Ref<MutableAttributedString> caspirAttributedSubstringWithStrippedAttachmentsFromRange(Range range) const;
    Ref<MutableAttributedString> caspirAttributedSubstringWithAttachmentsRemovedFromRange(Range range) const;
    /// The range's text with the attributes under the names that assistive clients read.
    Ref<AttributedString> accessibilityAttributedStringForRange(Range range) const;
    /// One platform attachment holding a picture of the attachment (TIFF for an image file, else
    /// PDF) that the services make; none without services or a picture.
    static Ref<AttributedString> attachmentStringForGraphicalAttachment(Object* attachment,
                                                                        KRUTextServices* services);

    /// Replaces the range by the string's characters and makes styles of the stylesheet from its
    /// attributes: character-style variations per run, a paragraph variation from each whole
    /// paragraph's most frequent attributes, hyperlink fields for links and list styles for text
    /// lists (whose label markers are taken out). Answers what the plain replacement answers; a
    /// missing string changes nothing and answers none, 0 and an empty range at the start.
    Ref<KRWPBaseSelection> replaceCharactersInRange(Range range, const AttributedString* string,
                                                    std::uint32_t* deletedCount, Range* insertionRange);
    /// The number of the string's characters that did not arrive (filtered out, list markers).
    std::uint32_t insertAttributedString(const AttributedString* string, std::uint32_t index);
    /// Turns the platform attachments of the string, whose text begins at the offset, into image
    /// attachments and removes the attachment characters that got none; the removals' union, or
    /// none when nothing was removed.
    Ref<KRWPBaseSelection> convertNSAttachmentsFromAttributedString(const AttributedString* string,
                                                                    KRSStylesheet* stylesheet,
                                                                    KRUTextServices* services,
                                                                    bool includeAttachments, std::uint32_t offset);
    /// The platform paragraph style of the paragraph style's values (under the paragraph-style
    /// attribute), the space after being the larger of its own and the next paragraph's space
    /// before. The right indent r becomes a tail indent of 468 − r on a 468-point line.
    static Ref<Dictionary> pExportParagraphAttributes(const KRSStyle* style, const KRSStyle* nextParagraphStyle);
    /// The text list that shows labels of the type; none for a label type that shows none.
    static Ref<class TextList> pNSTextListFromWPLabelTypeInfo(const class KRWPListLabelTypeInfo* info);
    /// The reverse: a text label of the list's marker format; none for a malformed one.
    static Ref<class KRWPListLabelTypeInfo> pLabelInfoForTextList(const class TextList& list);
    /// The paragraph properties of the platform paragraph style in the attributes; none without
    /// one.
    static Ref<MutableDictionary> pImportParagraphAttributes(const Dictionary& attributes);
    /// Makes one image attachment of a file's bytes; here through the text services.
    virtual Ref<Object> imageAttachmentFromAttributedString(const AttributedString* string, const QByteArray& data,
                                                            const QString& name, KRSStylesheet* stylesheet,
                                                            KRUTextServices* services, std::uint32_t index,
                                                            Range longestEffectiveRange, Range inRange);

    // Words.
    /// The word at the character: a break or anchor alone, a run of white space, or the word
    /// the word locator finds around it, over the text a reader sees (tracked-deleted text
    /// skipped with the flag, else only hidden deletions). Past the end: reported, (0, 0).
    Range wordAtCharIndex(std::uint32_t c, bool ignoreDeletedText = false) const;
    /// The index one word on (or back): forwards past the end of the next word, punctuation
    /// joining the word after it; backwards to the start of the word before.
    std::uint32_t nextWordFromIndex(std::uint32_t index, bool forward, bool ignoreDeletedText = false) const;

    // Statistics.
    /// 0 stops tracking; 2 keeps every paragraph's counts complete.
    void setStatisticsTrackingDepth(int depth);
    void pSetStatisticsTrackingDepth(int depth) { setStatisticsTrackingDepth(depth); }
    int pStatisticsTrackingDepth() const { return mStatisticsTrackingDepth; }
    /// The counts of the whole text (or of the controller's selection when the position's cookie
    /// says so), recounting the paragraphs an edit touched for at most the budget in milliseconds
    /// (0 or not-found: no limit). An unfinished count comes back dirty: ask again.
    KRWPStorageStatistics getStatisticsForSearchPosition(KRUSearchPosition* position,
                                                                KRWPStorageSearchEngine* engine,
                                                                std::uint32_t milliseconds, int depth);
    KRWPStorageStatistics pGetStatisticsForSearchPosition(KRUSearchPosition* position,
                                                                 KRWPStorageSearchEngine* engine,
                                                                 std::uint32_t milliseconds, int depth,
                                                                 const KRWPBaseSelection* selection);
    /// Counts paragraphs [first, first + count) (count not-found: to the end) into the counters.
    void pGetStatisticsForParagraphRange(std::uint32_t first, std::uint32_t count, KRUSearchPosition* position,
                                         KRWPStorageSearchEngine* engine, std::uint32_t milliseconds, double startTime,
                                         std::uint32_t* attachments, std::uint32_t* paragraphs, std::uint32_t* words,
                                         std::uint32_t* characters, std::uint32_t* whitespace, bool* leftSomeDirty);
    /// Splits the range into the part in its first paragraph, the whole paragraphs in the middle
    /// (paragraph indexes) and the part in its last paragraph; parts that do not apply are
    /// (not-found, 0).
    void privateGetRangePartsForSelectionRange(Range range, Range* startPartial, Range* middleWhole,
                                               Range* endPartial) const;
    void pClearStatisticsRange() { mStatisticsDirtyRange = Range::notFound(); }
    /// The lines the controller's layout has laid out; 0 without a layout.
    std::uint32_t pLineCount() const;
    /// Replaces the clock the statistics' time budget reads (milliseconds, any origin); null
    /// restores the real one.
    static void setStatisticsClockForTesting(std::function<double()> clock);
    /// The stored counts of the last whole count.
    const KRWPStorageStatistics& statistics() const { return mStatistics; }

    // Filtering text that comes in, and converted copies for text services.
    /// The characters of a filter kind (0 to 6); an empty set for any other.
    static const CharacterSet& filterSetOfType(int type);
    static bool isValidFilterSetType(int type) { return type >= 0 && type <= 6; }
    /// Replaces every character of the type's set in the string with the replacement.
    static void convertCharactersInMutableString(QString& string, const QString& replacement, int type);
    /// The text made fit for this storage: markers it cannot hold removed or turned into
    /// paragraph breaks, objects it refuses turned into text. A storage is changed in place.
    Ref<Object> filterText(Object* input);
    /// A new wrapper over a copy of the range's text with what the options ask removed (0x2
    /// deleted text, 0x4 hidden text, 0x8 attachment anchors, 0x10 footnote references) and
    /// with 0x20 its smart quotes made straight; its ranges map back to the storage.
    Ref<KRWPCoreStringWrapper> newFilteredStringWrapperWithOptions(unsigned options, Range range) const;
    /// Takes out of the other storage the attachments (the smart fields) of kinds this one refuses;
    /// a storage that is not a body also refuses field kinds 0x3000 (a header 0x3200).
    void pRemoveDisallowedAttachments(KRWPStorage* storage) const;
    void pRemoveDisallowedSmartFields(KRWPStorage* storage) const;
    void pRemoveDisallowedAttachmentsFromAttributedString(class MutableAttributedString* string) const;

    // Copying between storages and stylesheets.
    /// A new storage holding a copy of the range with its objects; a range ending at `length`
    /// brings the terminator's attributes along. Search results never come along.
    Ref<KRWPStorage> subStorage(Range range, bool isInUndo, bool trackUsageCounts, bool doNotCopyLayoutsAndSections,
                                bool skipObjectNotifications) const;
    /// Not in undo, counting uses, copying layouts and sections, with object notifications.
    Ref<KRWPStorage> subStorage(Range range) const { return subStorage(range, false, true, false, false); }
    /// The same without layouts and sections and without object notifications.
    Ref<KRWPStorage> snapshotWithRange(Range range) const { return subStorage(range, false, true, true, true); }
    /// Whether the tables alone can make a copy: no attachments, sections or comments.
    bool canFastCopy() const;
    /// A copy of the whole text built from the tables, over the stylesheet (its styles mapped
    /// there when it is another, by the map or one made for it), with copies of the fields and
    /// changes and no search results.
    Ref<KRWPStorage> fastCopyWithStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap) const;
    /// Replaces every field of the table by its copy for the stylesheet.
    void cloneSmartFieldsWithTableIndex(std::uint32_t tableIndex, KRSStylesheet* stylesheet, const Dictionary* styleMap);
    void cloneChangesWithTableIndex(std::uint32_t tableIndex, KRSStylesheet* stylesheet, const Dictionary* styleMap);
    /// Moves the storage and its footnotes over to the stylesheet, its styles replaced by their
    /// counterparts there.
    void adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap);
    /// Replaces the range by the other storage's text and objects; answers the ranges removed.
    Ref<KRWPBaseSelection> replaceCharactersInRangeWithStorage(Range range, KRWPStorage* source,
                                                               std::uint32_t* deletedCount, Range* insertionRange);
    void insertStorage(KRWPStorage* source, std::uint32_t index)
    {
        replaceCharactersInRangeWithStorage({index, 0}, source, nullptr, nullptr);
    }
    /// Copies the runs of the dynamic tables over the range into the destination at the index.
    void pTransferDynamicTablesToStorage(KRWPStorage* destination, std::uint32_t destinationIndex, Range sourceRange,
                                         bool joinMatchingObjects, bool maintainTableIdentifiers) const;
    void transferDynamicTablesToStorage(KRWPStorage* destination, std::uint32_t destinationIndex, Range sourceRange) const
    {
        pTransferDynamicTablesToStorage(destination, destinationIndex, sourceRange, false, false);
    }
    /// A copy over the storage's own stylesheet; none without one.
    Ref<Object> copy() const override;
    /// A copy over the stylesheet, through the controller's text services when the tables cannot
    /// make it.
    Ref<KRWPStorage> copyWithStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap = nullptr) const;
    /// A copy made from the tables when they can, else through a private pasteboard with the two
    /// services; none when the copy fails. Never a sub-storage.
    Ref<KRWPStorage> copyWithStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap,
                                        KRUTextServices* sourceServices, KRUTextServices* targetServices) const;
    /// A copy made by copying to and pasting from a private pasteboard; empty without services.
    Ref<KRWPStorage> slowCopyWithStylesheet(KRSStylesheet* stylesheet, KRUTextServices* sourceServices,
                                            KRUTextServices* targetServices) const;
    /// The map of this storage's paragraph, character and layout styles into the stylesheet.
    Ref<KRUPointerKeyDictionary> mapStorageTextStyles(KRSStylesheet* target, KRUPointerKeyDictionary* map = nullptr) const;
    bool isEquivalentForPasting(const Object* object) const;
    /// Equal strings, and every object this storage has where the other has one equal to it.
    bool isEquivalentForPastingToStorage(const KRWPStorage* other) const;
    /// A new storage with the range of the source over the stylesheet, given the controller, every
    /// object in it the delegate's copy; a last paragraph break is dropped.
    static Ref<KRWPStorage> copyStorage(KRWPStorage* source, KRSStylesheet* stylesheet, KRWPController* controller,
                                        Range range, class KRWPStorageCopyDelegate* delegate);
    /// Gives an empty copy this storage's first section, layout style and paragraph style.
    void pCopyInitialStylesToNewStorage(KRWPStorage* newStorage, Object* firstLayoutStyle,
                                        KRUPointerKeyDictionary* styleMap) const;
    /// Where a change moved into the range lands: widened to whole paragraphs, layouts or
    /// sections for a change of that granularity; (not-found, 0) when it cannot land.
    Range pRangeForTransferredChange(const class KRWPChange* change, Range destinationRange) const;
    /// Deletes from the other storage the attachments whose kinds the mask refuses.
    void pRemoveDisallowedAttachments(KRWPStorage* storage, unsigned disallowedElementKinds) const;
    /// Whether the attachment may stay: its kind is allowed, and for a group every member down
    /// to a depth of 20; an empty group is refused.
    static bool pCanAcceptAttachment(const Object* attachment, unsigned disallowedElementKinds, int recursionDepth);
    /// Drops or flattens the receiver's fields of the kinds (and those of texts nested in its
    /// attachments).
    void pRemoveSmartFieldsForDisallowedElementKinds(unsigned disallowedElementKinds);
    /// Turns advanced breaks into paragraph breaks; at the very start they go.
    void pRemoveAdvancedBreaks();

    // Paragraph styles at the seams of a paste.
    /// The facts of both sides of a paste of the source over the range, before it happens.
    Ref<class MutableDictionary> ruleDataForStyleMappingOfSourceStorage(const KRWPStorage* source, Range destinationRange,
                                                                        std::uint32_t topicFlags);
    /// Sets the paragraph styles, levels and flags at the seams after the paste.
    void applyRuleDataForStyleMapping(const class Dictionary* ruleData);
    /// Gives the character runs of the range the values, under their own ones.
    void mapCharacterStylePropertiesToRange(const class Dictionary* properties, Range range);
    bool shouldInvalidateRuleDataForStyleMapping() const { return mShouldInvalidateRuleDataForStyleMapping; }
    void setShouldInvalidateRuleDataForStyleMapping(bool flag) { mShouldInvalidateRuleDataForStyleMapping = flag; }
    /// Whether a paragraph of the style at the level shows as a list item.
    static bool isParagraphInAList(const KRSStyle* paragraphStyle, std::uint32_t level);
    /// Sets the paragraph style over the paragraphs meeting the range.
    void setVisibleParagraphStyle(KRSStyle* style, Range range);

    // Plain-text views of the storage and tests of its content.
    /// Every character of the filter set replaced by a line feed.
    static QString filteredStringFromString(const QString& string, int type);
    /// Every character of the filter set replaced; the string itself when it holds none.
    static QString filteredStringFromString(const QString& string, const QString& replacement, int type);
    /// Every break, attachment anchor and footnote reference (filter set 1) replaced in place.
    static void convertBreakCharactersInMutableString(QString& string, const QString& replacement);
    /// The same, leaving the attachment anchors (U+FFFC).
    static void convertBreakCharactersExceptAttachmentInMutableString(QString& string, const QString& replacement);
    /// Every normal break (filter set 3) turned into a line feed with the attributes of the
    /// character it replaces; the string itself when it holds none, else a copy.
    static Ref<class AttributedString> filteredAttributedStringFromAttributedString(class AttributedString* string);
    /// U+000D, U+000A, U+2029, U+000B, U+0004, U+0007, U+0005, U+000C, U+0006 and U+2028.
    static const CharacterSet& lineBreakingCharacterSet();
    /// The text without its terminator, breaks and anchors (filter set 1) replaced.
    QString convertBreakCharactersUsingReplacement(const QString& replacement) const;
    /// The same with the normal breaks (filter set 3) replaced.
    QString convertNormalBreakCharactersUsingReplacement(const QString& replacement) const;
    Ref<KRWPCoreStringWrapper> filteredStringWrapperWithOptions(unsigned options, Range range) const;
    QString filteredStringWithOptions(unsigned options, Range range) const;
    /// A body takes every break but the footnote break; other kinds no section, page, footnote or
    /// layout break.
    bool storageSupportsBreakChar(char16_t character) const;
    bool isInAListAtCharacterIndex(std::uint32_t c) const;
    /// Adds, for each attachment in order, the drawable it shows, or the attachment itself when it
    /// shows none and is of the class.
    void addDrawablesToArray(class MutableArray& array, const Class* tableAttachmentClass) const;
    /// Whether the text holds anything but graphical attachments.
    bool hasTextualContent() const;
    bool hasTextualContentInRange(Range range) const { return hasTextualContentInRange(range, nullptr); }
    /// With the out value: whether the range also holds something that prints (not white space,
    /// breaks or anchors).
    bool hasTextualContentInRange(Range range, bool* hasPrintingText) const;
    /// Whether something is left when the attachments the destination refuses are taken out.
    bool hasContentToInsertIntoStorage(const KRWPStorage* destination) const;
    /// Asks every attachment in order; sets neither value itself.
    void isOrContainsChart(bool* chart, bool* table) const;
    /// Takes out what a destination may not hold: change tracking, advanced breaks, and the
    /// attachments and smart fields of the element kinds.
    void removeElementKinds(unsigned elementKinds, bool removeChangeTracking, bool removeAdvancedBreaks);
    /// Makes the storage one of another kind. Leaving the body kind takes the sections, layouts and
    /// tables of contents out and filters the text; becoming a body gives the text the default
    /// layout style (no section is made).
    void convertToWPKind(int kind);
    /// Every section and layout break becomes a line feed.
    void filterLayoutBreaks();
    /// 0 not at a word, 1 at its first character, 2 just after its last, 3 inside; the word goes
    /// to the out range ((0, 0) for 0). An index past the paragraph counts as its last character.
    int wordEdgeAtCharacterIndex(std::uint32_t c, Range* wordRange) const;
    /// The word at the index, or the one just before when the index starts a word-bounding
    /// character; whether that word begins with a word-bounding character.
    Range extendedWordAtCharIndex(std::uint32_t c, bool* isWhiteSpace) const;
    /// The sentence around the index within its paragraph, in the language of the text there;
    /// (not-found, 0) in an empty paragraph or when the sentence found ends before the index.
    Range sentenceRangeAtCharIndex(std::uint32_t c, bool ignoreDeletedText) const;

    // State.
    KRSStylesheet* stylesheet() const { return mStylesheet.get(); }
    int wpKind() const { return mWPKind; }
    void setWPKind(int kind);
    bool supportsLayoutStyles() const { return mWPKind == KRWPStorageKindBody || mWPKind == KRWPStorageKindUnclassified; }
    KRWPStorage* footnoteStorage() const { return mFootnoteStorage.get(); }
    /// Replaces the footnote storage (a reader hands over the one it read); none drops it.
    void setFootnoteStorage(Ref<KRWPStorage> storage) { mFootnoteStorage = std::move(storage); }
    KRWPController* controller() const { return mController.get(); }
    void setController(KRWPController* controller);
    /// The controller's change controller; none without a controller.
    KRWPChangeController* changeController() const;
    Object* document() const { return mDocument; }
    void setDocument(Object* document) { mDocument = document; }
    /// The undo group open on the storage; every change of characters and records lands in it.
    KRWPUndoGroup* undoGroup() const { return mUndoGroup.get(); }
    /// Makes the group current, hands its core to every table and its footnote group to the
    /// footnote storage.
    void setUndoGroup(KRWPUndoGroup* group);
    KRWPUndoGroupCore* undoGroupCore() const;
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

    // The text-storage element's own attributes. The body inside is written and read by the
    // storage archiver and unarchiver.
    /// What a text-storage element says of its storage before the body is read.
    struct ArchivedStorageAttributes {
        int kind = KRWPStorageKindUnclassified;
        unsigned disallowedElementKinds = 0;
        bool shallowCopy = false;
        bool ignoreFollowingParagraphStyle = false;
    };
    /// Reads "kind", "excl", "shallow-copy", the older "exclude-" flags and "ifps" of a document
    /// of the version, with the kinds older versions implied.
    static ArchivedStorageAttributes readArchivedStorageAttributes(xmlNodePtr node, KRAVersion version);
    /// Takes what the element said: skipping object notifications, refused kinds, the flag.
    void applyArchivedStorageAttributes(const ArchivedStorageAttributes& attributes);
    /// Writes "kind", the refused kinds in the version's form and "ifps" onto the element.
    void encodeArchivedStorageAttributes(xmlNodePtr node, KRAVersion version) const;
    /// After the body is read: a body text without a section at its start gets a new section
    /// of the default section style over all of it, one without a layout style the section
    /// style's layout style or the default one, and every text without a paragraph style the
    /// layout's paragraph style or the default one, each repair logged. False when a needed
    /// style cannot be found.
    bool repairUnarchivedStructure();
    /// Reads a text-storage element into this new storage: its stylesheet child first (none, or
    /// one that is not a stylesheet, gives no storage), then the element's attributes and body.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// The same over a stylesheet already known, the way points read going into the store.
    bool initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version,
                               KRSStylesheet* stylesheet, class MutableArray* wayPointsStore);
    static Ref<KRWPStorage> createWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version,
                                                    KRSStylesheet* stylesheet, class MutableArray* wayPointsStore);
    /// Reads the body and repairs what it lacks, upgrades fonts and localises template text;
    /// false when the body could not be read.
    bool readFromDoc(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version,
                     class MutableArray* wayPointsStore);
    /// The whole text, its attributes and stylesheet first.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Registers the class's maker for the archive.
    static void registerClass();
    /// Before writing for an older version: every attachment, then the footnote text, drops or
    /// converts what that version cannot hold.
    void downgradePreprocessForArchiver(KRAXMLArchiver& archiver, KRAVersion version);
    /// Takes out the attachments of kinds the storage refuses, with one export warning to the
    /// archiver for each (a graphical attachment of no kind counts as a table when partitioned,
    /// else as a shape).
    void downgradeRemoveDisallowedAttachmentsWithArchiver(KRAXMLArchiver& archiver);
    /// Adds what the attachments have to localise outside text storages.
    void addNonWPStorageLocalizableStringsToDictionary(class MutableDictionary& dictionary);
    /// Documents of versions that stored weights of their own: each character-style run whose
    /// font needs another face to keep its weight gets the stylesheet's variation of its style
    /// with that "fontName".
    void upgradeFontsForVersion(KRAVersion version);
    /// For a template whose text the unarchiver localises: each character-style run of each
    /// non-empty paragraph (its break left out, but for the last) is replaced by its localised
    /// text under the prefix "TEXT_" when that differs and is not empty. Whether anything was
    /// replaced, which the unarchiver is told as "KRWPLocalizationChangedLayout".
    bool localizeAutomaticallyLocalizableText(KRAXMLUnarchiver& unarchiver);
    /// Writes the element's attributes, the stylesheet as its first child and the ranges (the
    /// whole text when none are given) through a storage archiver; raises "Failed to archive
    /// WPStorage" when the text could not be written.
    void encodeStorageRanges(const std::vector<Range>* ranges, class KRAXMLArchiver& archiver, xmlNodePtr node,
                             KRAVersion version, const std::vector<Ref<class KRWPWayPoint>>* wayPoints,
                             bool maySplitFields, class KRWPLayoutStyle* frameLayoutStyle);
    void encodeRanges(const std::vector<Range>* ranges, class KRAXMLArchiver& archiver, xmlNodePtr node);
    /// The pasteboard's form: the copied ranges by the archiver's document version.
    void encodeRanges(const std::vector<Range>& ranges, KRAXMLArchiver& archiver, xmlNodePtr node) override
    {
        encodeRanges(&ranges, archiver, node);
    }
    std::size_t pasteboardTextLength() const override { return length(); }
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
    /// The refused element kinds: the storage's own, annotations outside bodies, footnotes, text
    /// boxes and cells, and what the controller's delegate refuses.
    unsigned shouldDisallowElementKinds() const;
    /// Whether attachments holding text of their own may go in: text boxes and cells ask their
    /// controller's delegate, unclassified storages refuse, the others accept.
    bool allowsMoreNestedText() const;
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
    /// Shows or hides the marks of every tracked change of the text, deletions included.
    void setChangesVisibleUI(bool visible);

    /// A document error's address of a character or paragraph style inside the text: the
    /// identifier looked up in the namespace gives a `KRWPStorageRange` for the style; anything
    /// else gives none.
    Ref<Object> fullAddressWithInnerAddressString(const QString& innerAddress, KRAUIDNamespace& ns) override;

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
    /// With undo, records the processing in the open group; processing any mark ends the
    /// merging of that group's transactions.
    void processMarkedObjectsWithUndo(bool withUndo, bool includingSections);
    /// Records the processing and processes the marks of the objects of the class only.
    void pProcessMarkedObjectsWithClass(const Class* objectClass);
    void forgetMarkedObjects();
    void notifyAllObjects();
    void addInactiveDOLCObject(Object* object);
    void removeInactiveDOLCObject(Object* object);
    bool isInactiveDOLCObject(const Object* object) const;

protected:
    KRWPStorage();
    ~KRWPStorage() override;

private:
    struct TextListMap;
    Ref<MutableDictionary> pExportAttributes(std::uint32_t index, Range* effectiveRange, Ref<Font>* stickyFont) const;
    std::int64_t pMapListsFromStorageRange(Range range, MutableAttributedString& string, std::int64_t destLoc,
                                           TextListMap& textListMap, KRWPBaseSelection& deletedRanges) const;
    void pMapAttributesFromAttributedString(const AttributedString& string, Range range);
    Ref<KRSStyle> pParagraphStyleWithFrequentAttributesInString(const AttributedString& string, Range stringRange,
                                                                KRSStyle* currentParagraphStyle);
    std::uint32_t pMapListStylesFromAttributedString(const AttributedString& string, std::uint32_t location);

    /// Objects with their net marks, in the order they were first marked.
    struct MarkTable {
        std::vector<std::pair<Ref<Object>, int>> entries;
        std::unordered_map<const Object*, std::size_t> index;
        void add(Object* object, int delta);
        int markOf(const Object* object) const;
        bool isEmpty() const { return entries.empty(); }
    };

    /// Whether the fixed table holds an object other than the null value.
    bool hasObjectsInTable(std::uint32_t type) const;
    /// Puts the texts of the source's footnotes, now pasted from the location on, into this
    /// storage's footnote storage at the places of their new footnote numbers.
    void pTransferFootnoteTextsFromStorage(const KRWPStorage& source, std::uint32_t location);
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
    /// Takes on the source's switches that a copy or a footnote storage shares with it.
    void pCopySettingsFrom(const KRWPStorage& source);
    void pProcessMarkedObject(Object* object, int mark, bool immediate);
    void p_ProcessObjectMarks();
    void p_ProcessEndEditingObjectMarks();
    void pProcessEndEditingMark(Object* object, int mark);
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
    KRWPStorageStatistics mStatistics;
    Ref<KRWPUndoGroup> mUndoGroup;
    std::unique_ptr<KRWPAttributeTableContainer> mAttributeTableContainer;
    int mStorageStatusFlags = 0;
    std::uint32_t mFrameCount = 0;
    bool mIsSubStorage = false;
    std::vector<Ref<Object>> mInactiveDOLCObjects;
    bool mWillBeAddedCalled = false;
    bool mShouldInvalidateRuleDataForStyleMapping = false;
};
