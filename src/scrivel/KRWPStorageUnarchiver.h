#pragma once

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

#include "Object.h"
#include "Range.h"

#include <QString>

#include <cstdint>
#include <vector>

class Array;
class MutableArray;
class Class;
class KRAXMLUnarchiver;
class KRSStyle;
class KRSStylesheet;
class KRWPAttributeTable;
class KRWPAttributeTableContainer;
class KRWPChange;
class KRWPGlyphSelector;
class KRWPSmartField;
class KRWPStorage;

/// The archive metadata key under which the reader of the storage being read is found by the
/// objects it asks the archive to decode.
extern const QString kKRWPArchivingMetaDataKey_CurrentStorageUnarchiver; // "KRWPArchivingCurrentStorageUnarchiver"

/// Whether the text holds a paragraph break or a line separator.
bool krwpsuContainsBreakingCharacter(const QString& text);

/// Binds the element's "kra:ID" to the object when the identifier is still free; an identifier
/// bound to another object is a programming error.
void RegisterUIDForUnarchivedObject(KRAXMLUnarchiver& unarchiver, xmlNodePtr element, Object* object);

/// Turns one "text-storage" element back into text: characters and breaks go into the string
/// before its terminal character, and each run of paragraph, character, section and layout
/// styles, fields, attachments and glyph variants is placed into the tables by absolute index.
/// Reading is forgiving: damaged structure is repaired and logged rather than refused. Cell text
/// has no storage, only a string, a table container and a stylesheet.
class KRWPStorageUnarchiver : public Object {
    TV_OBJECT(KRWPStorageUnarchiver)
public:
    static Ref<KRWPStorageUnarchiver> create(KRAXMLUnarchiver& unarchiver, KRAVersion version, KRWPStorage* storage,
                                             MutableArray* wayPointsStore = nullptr);
    /// Cell text: kind 5; the string must end with its terminal character.
    static Ref<KRWPStorageUnarchiver> create(KRAXMLUnarchiver& unarchiver, KRAVersion version,
                                             KRWPAttributeTableContainer* tables, QString* string,
                                             KRSStylesheet* stylesheet);

    /// Reads everything below the element; an exception raised inside passes on after the
    /// archive's namespace stack and metadata are restored.
    void readBodyFromElement(xmlNodePtr element);
    KRAXMLUnarchiver& kraXMLUnarchiver() const { return *mUnarchiver; }
    KRAVersion documentVersion() const { return mDocumentVersion; }
    int wpKind() const { return mWPKind; }

    // Services for the objects decoded during the read.
    KRSStyle* lookupStyle(const QString& identifier) const;
    KRSStyle* styleFromXMLElement(xmlNodePtr element, const char* attributeName, const char* logString) const;
    KRSStyle* findParagraphStyleForCharIndex(std::uint32_t c) const;
    Object* findLayoutStyleForCharIndex(std::uint32_t c) const;
    void appendUTF8String(const char* text);
    void appendPlainTextString(const QString& text);
    void appendBreakChar(char16_t character);
    void appendAttachment(Object* attachment);
    Range appendParagraphsFromElement(xmlNodePtr element);
    void insertTextFromElement(xmlNodePtr element);
    void setTableEffectiveObject(KRWPAttributeTable* table, Object* object, Range range);
    /// Replaces characters and shifts every table record at and after the old end by the change.
    std::int32_t pReplaceStorageCharactersInRange(Range range, const QString& string);

    std::uint32_t length() const { return std::uint32_t(text().size()) - 1; }
    std::uint32_t insertionIndex() const { return length(); }
    /// The selection ranges rebuilt from way points; an open range has the not-found length.
    const std::vector<Range>& selectionRanges() const { return mSelectionRanges; }

    // Steps of the read, each scanning from the given child (the first when none) to the end.
    void insertSectionsFromElement(xmlNodePtr element, xmlNodePtr childNode);
    void insertLayoutsFromElement(xmlNodePtr element, xmlNodePtr childNode);
    void insertParagraphsFromElement(xmlNodePtr element, xmlNodePtr childNode);
    void insertFieldFromElement(xmlNodePtr element);
    void insertFieldOfClass(const Class& cls, xmlNodePtr element);
    void insertField(KRWPSmartField* field, xmlNodePtr element);
    void insertAttachmentFromElement(xmlNodePtr element);
    void insertAttachmentOfClass(const Class& cls, xmlNodePtr element);
    void insertGlyphVariantFromElement(xmlNodePtr element);
    /// Replaces a localizable field's text by the archive's localized text; answers the change
    /// in length and updates the range.
    std::int32_t pLocalizeContentOfField(KRWPSmartField* field, Range* range);
    /// Replaces the old text piece by piece between its breaking characters, which stay.
    void pReplaceBreakingFieldContent(const QString& oldText, const QString& newText, std::uint32_t start);
    void readWayPointOfClass(const Class& cls, xmlNodePtr element);

    // Tracked changes.
    /// The records of the element's "text-changes" child.
    void pReadChangesArrayFromElement(xmlNodePtr element);
    /// A list of records from the child on, each added to the group when one is given.
    void pReadChangesArrayFromElement(xmlNodePtr firstChild, std::vector<Ref<KRWPChange>>* group);
    /// A change run in the text, pointing at its record by "IDREF".
    void insertChangeOfClass(const Class& cls, xmlNodePtr element);
    /// Pairs the two changes of each group when they touch, and lets the others go.
    void pAssociateChanges();
    /// Groups of text-box storages whose partner lay in another storage, settled once every
    /// storage is read, with each change's own range.
    static void resolveDelayedAssociations(const std::vector<std::vector<Ref<KRWPChange>>>& groups);
    static void discardDelayedAssociations(const std::vector<std::vector<Ref<KRWPChange>>>& groups);
    const std::vector<Ref<KRWPChange>>& changeObjects() const { return mChangeObjects; }
    /// Groups this storage could not settle, kept for the pass over all storages.
    static std::vector<std::vector<Ref<KRWPChange>>>& delayedAssociations(KRAXMLUnarchiver& unarchiver);

protected:
    KRWPStorageUnarchiver() = default;
    ~KRWPStorageUnarchiver() override = default;

private:
    const QString& text() const;
    KRWPAttributeTableContainer* tables() const { return mStorageTables; }
    KRWPAttributeTable* tableOfType(std::uint32_t type);
    char16_t lastCharacter() const;
    void insertRaw(const QString& string);
    /// A new record at the insertion index replaces the table's last one (which the last break
    /// made) or becomes its first.
    std::uint32_t placeRunAtInsertionIndex(KRWPAttributeTable* table, Object* object);
    void readBody(xmlNodePtr body);
    void readFootnotes(xmlNodePtr footnotes);
    /// Reads the element as a way point when its registered class is one.
    bool readWayPointIfAny(xmlNodePtr element);
    void storeSelectionRanges();
    void fixupHiddenChanges();
    void fixupHiddenBreaksInCellText(KRWPChange* change, Range range);

    KRAXMLUnarchiver* mUnarchiver = nullptr;
    int mWPKind = 0;
    KRWPStorage* mWPStorage = nullptr;
    KRWPAttributeTableContainer* mStorageTables = nullptr;
    QString* mStorageString = nullptr;
    KRSStylesheet* mStorageStylesheet = nullptr;
    Ref<MutableArray> mWayPoints;
    std::vector<Range> mSelectionRanges;
    std::vector<Ref<KRWPChange>> mChangeObjects;
    std::vector<const KRWPChange*> mUnarchivedChanges;
    std::vector<std::vector<Ref<KRWPChange>>> mAssociations;
    std::vector<Ref<KRWPSmartField>> mFieldsMissingLocalization;
    KRAVersion mDocumentVersion = 0;
    std::uint32_t mEndOfLastDiscontiguousBlock = 0x7FFFFFFF;
};
