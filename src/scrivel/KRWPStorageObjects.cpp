// A storage's operations on the objects of its tables: styles, fields, proofing and search
// marks, glyph variants, attachments and footnotes, and the one routine that inserts a marker
// with its object.

#include "KRWPStorage.h"
#include "KRWPTextConstants.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPChange.h"
#include "KRWPController.h"
#include "KRWPDocumentObject.h"
#include "KRWPFontResolution.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPFootnoteReferenceAttachment.h"
#include "KRWPGlyphSelector.h"
#include "KRWPPropertyResolution.h"
#include "KRWPSection.h"
#include "KRWPSectionStyle.h"
#include "KRWPSmartField.h"
#include "KRWPSmartFieldEnumerator.h"
#include "KRWPTextStyleProperties.h"

#include "KRSStyle.h"

#include "KRUAssert.h"
#include "KRUDocumentObject.h"
#include "KRULog.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUSearchPosition.h"
#include "KRUSearchServices.h"

#include "Array.h"
#include "Bundle.h"
#include "Font.h"
#include "MutableArray.h"
#include "Null.h"
#include "String.h"

namespace {

/// The one object put over every misspelled range.
Object* storageMisspellingObject()
{
    static const Ref<String> misspelling = String::make(QStringLiteral("misspelling"));
    return misspelling.get();
}

/// Whether the object of some run meeting the range (an empty range: the run at its location)
/// passes the test; the null value is tested as none.
template <class Test> bool storageSomeRunMeetsRange(KRWPAttributeTable* table, Range range, const Test& test)
{
    if (!table || table->Count() == 0)
        return false;
    const std::uint64_t end = std::max<std::uint64_t>(range.end(), std::uint64_t(range.location) + 1);
    for (std::uint64_t c = range.location; c < end;) {
        Range run;
        if (test(table->ObjectAtCharacterIndex(std::uint32_t(c), &run)))
            return true;
        c = std::max<std::uint64_t>(run.end(), c + 1);
    }
    return false;
}

/// Whether a run with an object (without one, when not `wanted`) meets the range.
bool storageTableHasObjectInRange(KRWPAttributeTable* table, Range range, bool wanted = true)
{
    if (!table || table->Count() == 0)
        return !wanted && range.length > 0;
    return storageSomeRunMeetsRange(table, range, [wanted](const Object* object) { return (object != nullptr) == wanted; });
}

/// Whether the object is a style with a value for one of the keys.
bool storageStyleHasValue(const Object* object, std::initializer_list<QString> keys)
{
    const auto* style = dynamic_cast<const KRSStyle*>(object);
    if (!style)
        return false;
    for (const QString& key : keys) {
        if (style->valueForProperty(key))
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Putting objects over ranges and taking them away

void KRWPStorage::addObject(Object* object, std::uint32_t type, Range range)
{
    if (type == kLayoutStyleTable)
        assertSupportsLayoutStyles();
    if (KRWPAttributeTable* table = createAttributeTable(type))
        table->SetEffectiveObjectForRange(object ? object : table->NullValue(), range);
}

void KRWPStorage::addNullForAttributeTableType(std::uint32_t type, Range range)
{
    addObject(nullptr, type, range);
}

void KRWPStorage::addObjects(Object* const* objects, std::uint32_t count, Range range)
{
    for (std::uint32_t i = 0; i < count && objects; ++i) {
        Object* object = objects[i];
        if (!object)
            continue;
        Range target = range;
        // A field that may be empty still needs a run of its own to be found again.
        if (range.length == 0) {
            auto* field = dynamic_cast<KRWPSmartField*>(object);
            target.length = field && field->canBeEmpty() ? 1 : 0;
        }
        addObjectAtTableIndex(object, i, target);
    }
}

void KRWPStorage::addObjects(const std::array<Object*, 18>& objects, Range range)
{
    for (std::uint32_t type = 0; type < objects.size(); ++type) {
        if (objects[type])
            addObject(objects[type], type, range);
    }
}

void KRWPStorage::addObjectByClass(Object* object, std::uint32_t tableClass, Range range)
{
    mAttributeTableContainer->AddObjectToRangeByClass(object, range, tableClass, this);
}

void KRWPStorage::addObjectByExistingTableIndex(Object* object, std::uint32_t tableIndex, Range range)
{
    mAttributeTableContainer->AddObjectToRangeByTableIndex(object, range, tableIndex);
}

void KRWPStorage::addObjectAtTableIndex(Object* object, std::uint32_t tableIndex, Range range)
{
    // A dynamic slot is only filled by its own class; an empty one takes nothing.
    KRWPAttributeTable* table = tableIndex < kStaticTableCount ? createAttributeTable(tableIndex)
                                                               : mAttributeTableContainer->TableAtIndex(tableIndex);
    if (table)
        table->SetEffectiveObjectForRange(object, range);
}

void KRWPStorage::removeObject(std::uint32_t type, Range range)
{
    KRWPAttributeTable* table = attributeTable(type);
    if (table && table->TracksStyles())
        table->RemoveObjectsForRange(range);
}

void KRWPStorage::removeObjectByClass(std::uint32_t tableClass, std::uint32_t tableIndex, Range range)
{
    if (tableIndex == kNotFoundIndex) {
        KRU_ASSERT(false, "Bad table index.");
        return;
    }
    if (range.location > length())
        return;
    range.length = std::uint32_t(std::min<std::uint64_t>(range.end(), length()) - range.location);
    mAttributeTableContainer->RemoveObjectsInRangeByClassByTableIndex(range, tableClass, tableIndex, this);
}

void KRWPStorage::removeAllObjectsByClass(std::uint32_t tableClass, Range range)
{
    std::uint32_t count = 0;
    const std::uint32_t* found = mAttributeTableContainer->TableIndexesForClass(tableClass, &count);
    const std::vector<std::uint32_t> indexes(found, found + count);
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        removeObjectByClass(tableClass, *it, range);
}

// ---------------------------------------------------------------------------------------------
// Reading

Object* KRWPStorage::objectAtIndexInAttributeTable(std::uint32_t i, std::uint32_t type) const
{
    if (type == kLayoutStyleTable)
        assertSupportsLayoutStyles();
    KRWPAttributeTable* table = attributeTable(type);
    return table && i < table->Count() ? table->ObjectAtIndex(i) : nullptr;
}

std::uint32_t KRWPStorage::characterIndexAtIndexInAttributeTable(std::uint32_t i, std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    return table && i < table->Count() ? table->OffsetAtIndex(i) : 0;
}

std::uint32_t KRWPStorage::indexAtCharacterIndexInAttributeTable(std::uint32_t c, std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    return table ? table->CharacterIndexToEffectiveIndex(c) : kNotFoundIndex;
}

Range KRWPStorage::effectiveRangeAtIndexInAttributeTable(std::uint32_t i, std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    return table && i < table->Count() ? table->IndexToCharacterRange(i) : Range::notFound();
}

std::uint32_t KRWPStorage::countOfAttributesInAttributeTable(std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    return table ? table->Count() : 0;
}

std::uint32_t KRWPStorage::findIndexOfObjectInAttributeTable(const Object* object, std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    return table ? table->FindIndexOfObject(object) : 0;
}

std::uint32_t KRWPStorage::firstTableIndexForTableClass(std::uint32_t tableClass) const
{
    return mAttributeTableContainer->FirstTableIndexForClass(tableClass);
}

std::uint32_t KRWPStorage::findTableIndexByClass(std::uint32_t tableClass, const Object* object, Range* range,
                                                 std::uint32_t* objectIndex) const
{
    return mAttributeTableContainer->FindTableIndexByClassContainingObject(tableClass, object, range, objectIndex);
}

std::uint32_t KRWPStorage::findTableIndexByClass(std::uint32_t tableClass, const Object* object, std::uint32_t c,
                                                 Range* range, std::uint32_t* objectIndex) const
{
    return mAttributeTableContainer->FindTableIndexByClassContainingObjectAtCharIndex(tableClass, object, c, range,
                                                                                      objectIndex);
}

Ref<Array> KRWPStorage::generateObjectArrayFromAttributeTable(std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    return table ? table->Attributes().GenerateObjectArray() : nullptr;
}

Ref<Array> KRWPStorage::generateObjectArrayWithoutNullsFromAttributeTable(std::uint32_t type) const
{
    std::vector<Ref<Object>> objects;
    if (KRWPAttributeTable* table = attributeTable(type)) {
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            if (Object* object = table->ObjectAtIndex(i))
                objects.push_back(Ref<Object>::retain(object));
        }
    }
    return Array::make(std::move(objects));
}

Object* KRWPStorage::objectAtCharIndexOfType(std::uint32_t c, std::uint32_t type, Range* range) const
{
    KRWPAttributeTable* table = attributeTable(type);
    if (!table) {
        if (range)
            *range = {0, length()};
        return nullptr;
    }
    return table->ObjectAtCharacterIndex(c, range);
}

Object* KRWPStorage::characterStyleAtCharIndex(std::uint32_t c, Range* range) const
{
    return objectAtCharIndexOfType(c, kCharacterTable, range);
}

Ref<Object> KRWPStorage::insertionCharacterStyleAtCharIndex(std::uint32_t c) const
{
    KRWPAttributeTable* table = attributeTable(kCharacterTable);
    return table ? table->InsertionObjectAtCharacterIndex(c) : nullptr;
}

Ref<Object> KRWPStorage::valueForCharacterProperty(const QString& key, std::uint32_t c) const
{
    return resolvedCharacterPropertyAtCharIndex(c, key, nullptr);
}

Ref<Object> KRWPStorage::resolvedCharacterPropertyAtCharIndex(std::uint32_t c, const QString& key, Range* range) const
{
    Range characterRun;
    const auto* characterStyle = dynamic_cast<const KRSStyle*>(characterStyleAtCharIndex(c, &characterRun));
    if (characterStyle) {
        if (Ref<Object> value = characterStyle->valueForProperty(key)) {
            if (range)
                *range = characterRun;
            return value;
        }
    }
    Range paragraphRun;
    const KRSStyle* paragraphStyle = paragraphStyleAtCharIndex(c, &paragraphRun);
    // The paragraph's value holds only as far as the character style that let it through: a
    // later run of the paragraph may answer for itself.
    if (range)
        *range = intersectionRange(characterRun, paragraphRun);
    return paragraphStyle ? paragraphStyle->valueForProperty(key) : nullptr;
}

Ref<Font> KRWPStorage::fontAtCharIndex(std::uint32_t c, int scaleTextPercent, Range* range) const
{
    static constexpr std::uint32_t kStyleTypes[] = {kCharacterTable, kParagraphTable};
    const std::vector<Object*> styles = objectsAtCharacterIndexForAttributeTableTypes(c, range, kStyleTypes, 2);
    return KRWPFastFindFontForStyle(dynamic_cast<const KRSStyle*>(styles[kCharacterTable]),
                                    dynamic_cast<const KRSStyle*>(styles[kParagraphTable]), scaleTextPercent);
}

bool KRWPStorage::hasBackgroundFillForRange(Range range) const
{
    if (storageSomeRunMeetsRange(attributeTable(kParagraphTable), range, [](const Object* style) {
            return storageStyleHasValue(style, {KRWPFillProperty(), KRWPTextBackgroundProperty()});
        }))
        return true;
    return storageSomeRunMeetsRange(attributeTable(kCharacterTable), range, [](const Object* style) {
        return storageStyleHasValue(style, {KRWPTextBackgroundProperty()});
    });
}

Ref<KRUMutableRetainedPointerSet> KRWPStorage::referencedStyles(bool deep) const
{
    Ref<KRUMutableRetainedPointerSet> styles = KRUMutableRetainedPointerSet::make();
    const auto addUsed = [&](Object* style) {
        if (style && style != gNull)
            styles->addObject(Ref<Object>::retain(style));
    };
    for (const std::uint32_t type :
         {std::uint32_t(kCharacterTable), std::uint32_t(kParagraphTable), std::uint32_t(kLayoutStyleTable)}) {
        KRWPAttributeTable* table = attributeTable(type);
        for (std::uint32_t i = 0; table && i < table->Count(); ++i)
            addUsed(table->ObjectAtIndex(i));
    }
    for (std::uint32_t i = 0; i < sectionCount(); ++i) {
        if (KRWPSection* section = sectionAtSectionIndex(i))
            addUsed(section->sectionStyle());
    }
    if (!deep)
        return styles;
    std::vector<Ref<Object>> pending;
    for (Object* style : *styles)
        pending.push_back(Ref<Object>::retain(style));
    while (!pending.empty()) {
        const Ref<Object> next = std::move(pending.back());
        pending.pop_back();
        auto* style = dynamic_cast<KRSStyle*>(next.get());
        const Ref<Set> referenced = style ? style->referencedStyles() : nullptr;
        if (!referenced)
            continue;
        for (Object* member : *referenced) {
            if (styles->containsObject(member))
                continue;
            styles->addObject(Ref<Object>::retain(member));
            pending.push_back(Ref<Object>::retain(member));
        }
    }
    return styles;
}

// ---------------------------------------------------------------------------------------------
// Smart fields

KRWPSmartField* KRWPStorage::smartFieldAtCharIndex(std::uint32_t c, std::uint32_t type, Range* range) const
{
    return dynamic_cast<KRWPSmartField*>(objectAtCharIndexOfType(c, type, range));
}

KRWPSmartField* KRWPStorage::tocFieldAtCharIndex(std::uint32_t c, Range* range) const
{
    return smartFieldAtCharIndex(c, kTOCTable, range);
}

void KRWPStorage::addSmartField(KRWPSmartField* field, Range range)
{
    if (!field)
        return;
    if (field->attributeTableType() != kDynamicTable) {
        addObject(field, field->attributeTableType(), range);
        return;
    }
    const std::uint32_t tableClass = field->attributeTableClass();
    if (tableClass < kAnnotationTableClass || tableClass > kWarningsMarkupTableClass) {
        KRU_ASSERT(false, "Dynamic field type has invalid table class");
        return;
    }
    mAttributeTableContainer->AddObjectToRangeByClass(field, range, tableClass, this);
}

void KRWPStorage::removeSmartField(KRWPSmartField* field, Range range)
{
    if (!field)
        return;
    if (field->attributeTableType() != kDynamicTable) {
        removeObject(field->attributeTableType(), range);
        return;
    }
    const std::uint32_t index = mAttributeTableContainer->FindTableIndexByClassContainingObject(
        field->attributeTableClass(), field, nullptr, nullptr);
    if (index == kNotFoundIndex) {
        KRU_ASSERT(false, "Field not found in dynamic tables");
        return;
    }
    removeObjectByClass(field->attributeTableClass(), index, range);
}

bool KRWPStorage::hasSmartFields() const
{
    for (const std::uint32_t type : {kSmartFieldTable, kMergeFieldTable, kBookmarkTable, kTOCTable, kCitationTable,
                                     kSearchResultTable}) {
        if (countOfAttributesInAttributeTable(type) > 0)
            return true;
    }
    return mAttributeTableContainer->HasNonEmptyTableOfClass(kAnnotationTableClass);
}

bool KRWPStorage::hasSmartFieldsInRange(Range range) const
{
    Ref<KRWPSmartFieldEnumerator> enumerator = KRWPSmartFieldEnumerator::create(const_cast<KRWPStorage*>(this), range);
    return enumerator->nextSmartFieldAndRange(nullptr) != nullptr;
}

std::vector<Ref<KRWPSmartField>> KRWPStorage::arrayOfSmartFields() const
{
    std::vector<Ref<KRWPSmartField>> fields;
    Ref<KRWPSmartFieldEnumerator> enumerator =
        KRWPSmartFieldEnumerator::create(const_cast<KRWPStorage*>(this), {0, length()});
    while (KRWPSmartField* field = enumerator->nextSmartFieldAndRange(nullptr))
        fields.push_back(Ref<KRWPSmartField>::retain(field));
    return fields;
}

std::vector<Ref<KRWPSmartField>> KRWPStorage::arrayOfAutoUpdateSmartFields() const
{
    std::vector<Ref<KRWPSmartField>> contents;
    std::vector<Ref<KRWPSmartField>> others;
    Ref<KRWPSmartFieldEnumerator> enumerator =
        KRWPSmartFieldEnumerator::create(const_cast<KRWPStorage*>(this), {0, length()});
    Range range;
    while (KRWPSmartField* field = enumerator->nextSmartFieldAndRange(&range)) {
        if (!field->autoUpdate() || hasDeletedTextInRange(range))
            continue;
        (field->attributeTableType() == kTOCTable ? contents : others).push_back(Ref<KRWPSmartField>::retain(field));
    }
    contents.insert(contents.end(), others.begin(), others.end());
    return contents;
}

void KRWPStorage::autoUpdateField(KRWPSmartField* field, Range range, Object* document, Range* insertedRange,
                                  Range* deletedRange)
{
    if (insertedRange)
        *insertedRange = Range::notFound();
    if (deletedRange)
        *deletedRange = Range::notFound();
    if (!field || range.location == kNotFoundIndex)
        return;
    const QString text = field->generateAutoupdateTextForRange(range, document, this);
    if (text.isNull())
        return;
    Ref<KRWPSmartField> keep = Ref<KRWPSmartField>::retain(field);
    Range styleRun;
    Ref<Object> style = Ref<Object>::retain(characterStyleAtCharIndex(range.location, &styleRun));
    Range inserted;
    replaceCharactersInRange(range, text, nullptr, &inserted);
    if (style && styleRun == range && inserted.length > 0)
        addObject(style.get(), kCharacterTable, inserted);
    if (inserted.length > 0)
        addObject(field, field->attributeTableType(), inserted);
    if (insertedRange)
        *insertedRange = inserted;
    if (deletedRange)
        *deletedRange = {range.location, inserted.length};
}

void KRWPStorage::autoUpdateSmartFieldsWithDocument(Object* document)
{
    const bool wasTracking = setTrackingChangesEnabled(false);
    const std::vector<Ref<KRWPSmartField>> fields = arrayOfSmartFields();
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
        KRWPSmartField* field = it->get();
        if (!field->autoUpdate())
            continue;
        Range inserted;
        Range deleted;
        autoUpdateField(field, field->findRange(), document, &inserted, &deleted);
        if (mController && inserted.location != kNotFoundIndex && inserted.length > 0) {
            constexpr int kEditKindFieldUpdate = 4;
            mController->didDeleteTextRange(deleted, kEditKindFieldUpdate);
            mController->didAddTextRange(inserted, kEditKindFieldUpdate);
        }
        if (field->shouldRemoveFieldInDocument(document)) {
            const Range now = field->findRange();
            if (now.location != kNotFoundIndex)
                removeSmartField(field, now);
        }
    }
    setTrackingChangesEnabled(wasTracking);
}

// ---------------------------------------------------------------------------------------------
// Proofing, search and glyph variants

void KRWPStorage::addMisspelledWordToRange(Range range)
{
    createAttributeTable(kMisspellingTable)->AddObjectForRange(storageMisspellingObject(), range);
}

void KRWPStorage::removeMisspelledWordFromRange(Range range)
{
    if (KRWPAttributeTable* table = attributeTable(kMisspellingTable))
        table->RemoveObjectsForRange(range);
}

bool KRWPStorage::misspelledWordAtCharIndex(std::uint32_t c, Range* range) const
{
    return objectAtCharIndexOfType(c, kMisspellingTable, range) != nullptr;
}

bool KRWPStorage::misspelledWordInRange(Range range) const
{
    return storageTableHasObjectInRange(attributeTable(kMisspellingTable), range);
}

void KRWPStorage::addGrammarError(Object* error, Range range)
{
    Ref<KRWPDocumentObject> wrapper = KRWPDocumentObject::create(error);
    createAttributeTable(kGrammaticalErrorTable)->AddObjectForRange(wrapper.get(), range);
}

Object* KRWPStorage::grammarErrorAtCharIndex(std::uint32_t c, Range* range) const
{
    auto* wrapper = dynamic_cast<KRWPDocumentObject*>(objectAtCharIndexOfType(c, kGrammaticalErrorTable, range));
    return wrapper ? wrapper->object() : nullptr;
}

void KRWPStorage::removeGrammarErrorFromRange(Range range)
{
    if (KRWPAttributeTable* table = attributeTable(kGrammaticalErrorTable))
        table->RemoveObjectsForRange(range);
}

bool KRWPStorage::grammarErrorInRange(Range range) const
{
    return storageTableHasObjectInRange(attributeTable(kGrammaticalErrorTable), range);
}

bool KRWPStorage::searchResultAtCharIndex(std::uint32_t c, Range* range) const
{
    return objectAtCharIndexOfType(c, kSearchResultTable, range) != nullptr;
}

bool KRWPStorage::searchResultsInRange(Range range) const
{
    Range run;
    if (searchResultAtCharIndex(range.location, &run))
        return true;
    return attributeTable(kSearchResultTable) && run.end() < range.end();
}

void KRWPStorage::addGlyphVariantData(Object* selector, Range range)
{
    createAttributeTable(kGlyphVariantTable)->AddObjectForRange(selector, range);
}

Object* KRWPStorage::glyphVariantDataAtCharIndex(std::uint32_t c, Range* range) const
{
    return objectAtCharIndexOfType(c, kGlyphVariantTable, range);
}

void KRWPStorage::removeGlyphVariantDataFromRange(Range range)
{
    if (KRWPAttributeTable* table = attributeTable(kGlyphVariantTable))
        table->RemoveObjectsForRange(range);
}

void KRWPStorage::fixGlyphVariantFontsForRange(Range range)
{
    KRWPAttributeTable* variants = attributeTable(kGlyphVariantTable);
    if (!variants || variants->Count() == 0)
        return;
    const std::uint32_t covering = variants->CharacterIndexToEffectiveIndex(range.location);
    const std::uint32_t first = covering == kNotFoundIndex ? 0 : covering;
    // Downwards, so that taking a run away leaves the runs still to visit where they were.
    for (std::uint32_t i = variants->Count(); i-- > first;) {
        if (i >= variants->Count())
            continue;
        const Range run = variants->IndexToCharacterRange(i);
        if (i != first && run.location >= range.end())
            continue;
        auto* selector = dynamic_cast<KRWPGlyphSelector*>(variants->ObjectAtIndex(i));
        if (!selector)
            continue;
        Ref<Object> nameValue = KRWPResolvePropertyForStyle(dynamic_cast<const KRSStyle*>(characterStyleAtCharIndex(run.location)),
                                                            paragraphStyleAtCharIndex(run.location), KRWPFontNameProperty());
        const auto* name = dynamic_cast<const String*>(nameValue.get());
        const QString fontName = name ? name->string() : QString();
        if (selector->fontName().isNull() || selector->fontName() == fontName)
            selector->setFontName(fontName);
        else
            variants->RemoveObjectsForRange(run);
    }
}

// ---------------------------------------------------------------------------------------------
// Attachments and footnotes

namespace {

Object* storageAnchoredObjectAtIndex(KRWPAttributeTable* table, std::uint32_t i, std::uint32_t* charIndex,
                                     const char* badObject)
{
    if (!table || i >= table->Count())
        return nullptr;
    Object* object = table->ObjectAtIndex(i);
    if (!object)
        KRU_CFAIL("%s", badObject);
    if (charIndex)
        *charIndex = table->OffsetAtIndex(i);
    return object;
}

Object* storageAnchoredObjectAtCharIndex(KRWPAttributeTable* table, std::uint32_t c)
{
    return table ? table->ObjectAtCharacterIndex(c) : nullptr;
}

/// The number of anchored objects of the table before the character.
std::uint32_t storageAnchorsBefore(KRWPAttributeTable* table, std::uint32_t c)
{
    if (!table || table->Count() == 0)
        return 0;
    const std::uint32_t covering = table->CharacterIndexToEffectiveIndex(c);
    if (covering == kNotFoundIndex)
        return table->OffsetAtIndex(0) >= c ? 0 : table->Count();
    return covering + (table->OffsetAtIndex(covering) == c ? 0 : 1);
}

} // namespace

Object* KRWPStorage::attachmentAtAttachmentIndex(std::uint32_t i, std::uint32_t* charIndex) const
{
    return storageAnchoredObjectAtIndex(attributeTable(kAttachmentTable), i, charIndex,
                                        "KRWPStorage::attachmentAtAttachmentIndex: bad attachment");
}

Object* KRWPStorage::attachmentAtCharIndex(std::uint32_t c) const
{
    return storageAnchoredObjectAtCharIndex(attributeTable(kAttachmentTable), c);
}

Object* KRWPStorage::attachmentOrFootnoteAtCharIndex(std::uint32_t c) const
{
    if (Object* attachment = attachmentAtCharIndex(c))
        return attachment;
    return footnoteAtCharIndex(c);
}

std::uint32_t KRWPStorage::attachmentIndexForCharIndex(std::uint32_t c) const
{
    return storageAnchorsBefore(attributeTable(kAttachmentTable), c);
}

std::uint32_t KRWPStorage::charIndexFromAttachment(const Object* attachment) const
{
    KRWPAttributeTable* table = attributeTable(kAttachmentTable);
    if (!table) {
        KRU_ASSERT(false, "No attachment table to locate input attachment");
        return kNotFoundIndex;
    }
    const std::uint32_t i = table->FindIndexOfObject(attachment);
    return i == kNotFoundIndex || i >= table->Count() ? kNotFoundIndex : table->OffsetAtIndex(i);
}

Range KRWPStorage::attachmentRangeForTextRange(Range range) const
{
    KRWPAttributeTable* table = attributeTable(kAttachmentTable);
    return table ? table->CharacterRangeToIndexRangeForAttachments(range) : Range{0, 0};
}

bool KRWPStorage::hasAttachmentOrFootnoteInTextRange(Range range) const
{
    return attachmentRangeForTextRange(range).length > 0 || footnoteRangeForTextRange(range).length > 0;
}

Object* KRWPStorage::footnoteAtFootnoteIndex(std::uint32_t i, std::uint32_t* charIndex) const
{
    return storageAnchoredObjectAtIndex(attributeTable(kFootnoteAttachmentTable), i, charIndex,
                                        "KRWPStorage::footnoteAtFootnoteIndex: bad footnote");
}

Object* KRWPStorage::footnoteAtCharIndex(std::uint32_t c) const
{
    return storageAnchoredObjectAtCharIndex(attributeTable(kFootnoteAttachmentTable), c);
}

std::uint32_t KRWPStorage::footnoteIndexForFootnote(const Object* footnote) const
{
    KRWPAttributeTable* table = attributeTable(kFootnoteAttachmentTable);
    return table ? table->FindIndexOfObject(footnote) : kNotFoundIndex;
}

std::uint32_t KRWPStorage::footnoteIndexForCharIndex(std::uint32_t c) const
{
    KRWPAttributeTable* table = attributeTable(kFootnoteAttachmentTable);
    if (!table || table->Count() == 0)
        return 0;
    const std::uint32_t covering = table->CharacterIndexToEffectiveIndex(c);
    if (covering == kNotFoundIndex)
        return 0;
    return covering + (table->OffsetAtIndex(covering) == c ? 0 : 1);
}

Range KRWPStorage::footnoteRangeForTextRange(Range range) const
{
    KRWPAttributeTable* table = attributeTable(kFootnoteAttachmentTable);
    return table ? table->CharacterRangeToIndexRangeForAttachments(range) : Range{0, 0};
}

Ref<Array> KRWPStorage::attachmentArrayForTextRange(Range range) const
{
    KRWPAttributeTable* table = attributeTable(kAttachmentTable);
    return table ? table->CharacterRangeToArrayForAttachments(range) : nullptr;
}

Ref<Array> KRWPStorage::footnoteArrayForTextRange(Range range) const
{
    KRWPAttributeTable* table = attributeTable(kFootnoteAttachmentTable);
    return table ? table->CharacterRangeToArrayForAttachments(range) : nullptr;
}

bool KRWPStorage::dynamicAttachmentInTextRange(Range range) const
{
    Ref<Array> attachments = attachmentArrayForTextRange(range);
    for (std::size_t i = 0; attachments && i < attachments->count(); ++i) {
        auto* attachment = dynamic_cast<KRWPAttachment*>(attachments->objectAtIndex(i).get());
        if (attachment && attachment->sizeCanChangeWhenMoved())
            return true;
    }
    return false;
}

bool KRWPStorage::hasTableAttachment() const
{
    KRWPAttributeTable* table = attributeTable(kAttachmentTable);
    for (std::uint32_t i = 0; table && i < table->Count(); ++i) {
        auto* attachment = dynamic_cast<KRWPAttachment*>(table->ObjectAtIndex(i));
        if (attachment && attachment->isPartitioned())
            return true;
    }
    return false;
}

bool KRWPStorage::doesHaveTextStoragesInAttachment(const Object* object) const
{
    auto* attachment = dynamic_cast<const KRWPAttachment*>(object);
    if (!attachment || attachment->isTemporary())
        return false;
    const bool isFootnote = dynamic_cast<const KRWPFootnoteReferenceAttachment*>(attachment) ||
                            dynamic_cast<const KRWPFootnoteMarkAttachment*>(attachment);
    if (!isFootnote && !attachment->textStorages().empty())
        return true;
    auto* drawable = dynamic_cast<const KRUSearchDrawable*>(attachment->drawable());
    return drawable && drawable->hasSearchPosition();
}

bool KRWPStorage::canAcceptAttachmentWithElement(const Object* object) const
{
    auto* attachment = dynamic_cast<const KRWPAttachment*>(object);
    if (!attachment || !allowsElementKind(attachment->elementKind()))
        return false;
    constexpr unsigned kShapeElementKind = 0x2;
    if (attachment->elementKind() == kShapeElementKind && !allowsMoreNestedText() && attachment->isTextBoxAttachment())
        return false;
    return true;
}

void KRWPStorage::setServicesForAttachmentsAndFootnotes(KRUTextServices* services)
{
    for (const std::uint32_t type : {std::uint32_t(kAttachmentTable), std::uint32_t(kFootnoteAttachmentTable)}) {
        KRWPAttributeTable* table = attributeTable(type);
        for (std::uint32_t i = 0; table && i < table->Count(); ++i) {
            if (auto* attachment = dynamic_cast<KRWPAttachment*>(table->ObjectAtIndex(i)))
                attachment->setServices(services);
        }
    }
}

Ref<KRUSearchPosition> KRWPStorage::nextChildPositionFromLocation(std::uint32_t location, bool backwards,
                                                                  std::int32_t flags) const
{
    KRWPAttributeTable* table = attributeTable(kAttachmentTable);
    if (!table || table->Count() == 0)
        return nullptr;
    constexpr std::int32_t kSkipAnchoredAttachments = 0x80000;
    const auto holdsText = [&](std::uint32_t i) -> KRWPAttachment* {
        auto* attachment = dynamic_cast<KRWPAttachment*>(table->ObjectAtIndex(i));
        if (!attachment || !doesHaveTextStoragesInAttachment(attachment))
            return nullptr;
        if ((flags & kSkipAnchoredAttachments) && attachment->isAnchored())
            return nullptr;
        return attachment;
    };
    KRWPAttachment* found = nullptr;
    const std::uint32_t covering = table->CharacterIndexToEffectiveIndex(location);
    if (!backwards) {
        std::uint32_t i = covering == kNotFoundIndex ? 0 : covering;
        if (table->OffsetAtIndex(i) < location)
            ++i;
        for (; !found && i < table->Count() && table->OffsetAtIndex(i) < length(); ++i)
            found = holdsText(i);
    } else if (covering != kNotFoundIndex) {
        // Anchors before the location only: the run anchored exactly there is not searched.
        std::uint32_t i = covering;
        if (table->OffsetAtIndex(i) == location)
            i = i == 0 ? kNotFoundIndex : i - 1;
        for (; !found && i != kNotFoundIndex; i = i == 0 ? kNotFoundIndex : i - 1)
            found = holdsText(i);
    }
    if (!found)
        return nullptr;

    Ref<KRUSearchPosition> child;
    if (auto* drawable = dynamic_cast<KRUSearchDrawable*>(found->drawable()))
        child = drawable->searchPosition();
    if (!child) {
        std::vector<Ref<KRUSearchPosition>> positions = found->searchPositions();
        if (!positions.empty())
            child = backwards ? positions.back() : positions.front();
    }
    if (!child) {
        KRULog(1, "KRWPStorageAdditions::nextChildPositionFromLocation:searchBackwards:flags: No child search position!");
        return nullptr;
    }
    const bool moved = child->incrementSearchPositionWithCriteria(backwards ? KRUSearchCriterionLast
                                                                            : KRUSearchCriterionFirst,
                                                                  flags);
    KRU_ASSERT(moved, "Unable to increment search position!");
    return child;
}

void KRWPStorage::fixFootnoteMarksInTextRange(Range range, const QString& markString)
{
    Ref<Array> attachments = attachmentArrayForTextRange(range);
    for (std::size_t i = 0; attachments && i < attachments->count(); ++i) {
        if (auto* mark = dynamic_cast<KRWPFootnoteMarkAttachment*>(attachments->objectAtIndex(i).get()))
            mark->setMarkString(markString);
    }
}

Ref<KRWPBaseSelection> KRWPStorage::insertObject(Object* object, std::uint32_t type, Range range,
                                                 Range* insertionRange)
{
    char16_t marker = 0;
    std::uint32_t offset = 0;
    switch (type) {
    case kAttachmentTable:
        marker = 0xFFFC;
        break;
    case kFootnoteAttachmentTable:
        marker = 0x000E;
        break;
    case kSectionTable:
        marker = 0x0004;
        offset = 1;
        break;
    case kLayoutStyleTable:
        marker = 0x0007;
        offset = 1;
        break;
    case kParagraphTable:
        marker = 0x2029;
        offset = 1;
        break;
    default:
        KRU_ASSERT(false, "Bad table type.");
        return nullptr;
    }
    std::uint32_t removed = 0;
    Ref<KRWPBaseSelection> selection =
        replaceCharactersInRange(range, QString(QChar(marker)), &removed, insertionRange);
    if (!selection)
        return nullptr;
    // Tracked-deleted text of the range may have stayed in front of the marker.
    const std::uint32_t markerIndex = range.location + (range.length - std::min(range.length, removed));
    const bool wasTracking = setTrackingChangesEnabled(false);
    struct RestoreTracking {
        KRWPStorage* storage;
        bool previous;
        ~RestoreTracking() { storage->setTrackingChangesEnabled(previous); }
    } restore{this, wasTracking};
    addObject(object, type, {markerIndex + offset, 1});
    return selection;
}

void KRWPStorage::insertAttachmentOrFootnote(Object* object, std::uint32_t c)
{
    auto* attachment = dynamic_cast<KRWPAttachment*>(object);
    if (!attachment)
        return;
    insertObject(object, attachment->attributeTableType(), {c, 0}, nullptr);
}

Ref<KRWPSection> KRWPStorage::newSectionWithSection(KRWPSection* section)
{
    if (!section)
        return nullptr;
    const QString name = sectionWithName(section->name()) ? uniqueNameForSection() : section->name();
    return KRWPSection::create(name, section->sectionStyle());
}

void KRWPStorage::insertSection(KRWPSection* section, std::uint32_t c)
{
    insertSection(section, {c, 0}, nullptr);
}

Ref<KRWPBaseSelection> KRWPStorage::insertSection(KRWPSection* section, Range range, Range* insertionRange)
{
    Ref<KRWPSection> fresh = newSectionWithSection(section);
    return fresh ? insertObject(fresh.get(), kSectionTable, range, insertionRange) : nullptr;
}

void KRWPStorage::insertLayoutStyle(Object* layoutStyle, std::uint32_t c)
{
    insertLayoutStyle(layoutStyle, {c, 0});
}

void KRWPStorage::insertLayoutStyle(Object* layoutStyle, Range range)
{
    assertSupportsLayoutStyles();
    insertObject(layoutStyle, kLayoutStyleTable, range, nullptr);
}

std::uint32_t KRWPStorage::indexAfterCharacter(char16_t character, std::uint32_t start) const
{
    const int found = mString.indexOf(QChar(character), int(std::min(start, length())));
    return found < 0 || std::uint32_t(found) >= length() ? length() : std::uint32_t(found) + 1;
}

// ---------------------------------------------------------------------------------------------
// Visible paragraph values and tracked text

KRSStyle* KRWPStorage::visibleParagraphStyleAtParIndex(std::uint32_t i, Range* range) const
{
    // Without hidden breaks the visible values are the paragraph's own.
    return paragraphStyleAtParIndex(i, range);
}

std::uint32_t KRWPStorage::visibleParagraphFlagsAtParIndex(std::uint32_t i) const
{
    return paragraphFlagsAtParIndex(i);
}

std::uint32_t KRWPStorage::visibleParagraphLevelAtParIndex(std::uint32_t i) const
{
    return paragraphLevelAtParIndex(i);
}

namespace {

/// Whether the paragraph's break (its last character) is tracked-deleted text; the last paragraph
/// ends in the terminator, which is never deleted.
bool paragraphBreakIsDeleted(const KRWPStorage& storage, Range paragraph)
{
    return paragraph.length > 0 && paragraph.end() <= storage.length()
        && storage.deletedTextAtCharIndex(std::uint32_t(paragraph.end() - 1));
}

/// The first paragraph of the joined paragraph that holds paragraph i.
std::uint32_t firstJoinedParIndex(const KRWPStorage& storage, std::uint32_t i)
{
    while (i > 0 && paragraphBreakIsDeleted(storage, storage.paragraphRangeAtParIndex(i - 1)))
        --i;
    return i;
}

} // namespace

Range KRWPStorage::nonDeletedParagraphRangeAtParIndex(std::uint32_t i) const
{
    Range joined = paragraphRangeAtParIndex(i);
    const std::uint32_t count = paragraphCount();
    for (std::uint32_t next = i + 1; next < count && paragraphBreakIsDeleted(*this, paragraphRangeAtParIndex(next - 1));
         ++next)
        joined = unionRange(joined, paragraphRangeAtParIndex(next));
    return joined;
}

KRSStyle* KRWPStorage::nonDeletedParagraphStyleAtParIndex(std::uint32_t i, Range* range) const
{
    const std::uint32_t first = firstJoinedParIndex(*this, i);
    if (range)
        *range = nonDeletedParagraphRangeAtParIndex(first);
    return paragraphStyleAtParIndex(first);
}

KRSStyle* KRWPStorage::nonDeletedParagraphStyleAtCharIndex(std::uint32_t c, Range* range) const
{
    return nonDeletedParagraphStyleAtParIndex(parIndexAtCharIndex(c), range);
}

std::uint32_t KRWPStorage::nonDeletedParagraphLevelAtParIndex(std::uint32_t i) const
{
    return paragraphLevelAtParIndex(firstJoinedParIndex(*this, i));
}

bool KRWPStorage::paragraphCollapsedAtParIndex(std::uint32_t i) const
{
    KRU_ASSERT(mController && mController->isOutlinerOn(), "not in outline mode");
    constexpr std::uint32_t kParagraphCollapsed = 0x2;
    return (visibleParagraphFlagsAtParIndex(i) & kParagraphCollapsed) != 0;
}

bool KRWPStorage::paragraphHiddenAtParIndex(std::uint32_t i) const
{
    constexpr std::uint32_t kParagraphHidden = 0x4;
    return (visibleParagraphFlagsAtParIndex(i) & kParagraphHidden) != 0;
}

bool KRWPStorage::paragraphHiddenParIndexRange(Range paragraphs) const
{
    for (std::uint64_t i = paragraphs.location; i < paragraphs.end(); ++i) {
        if (!paragraphHiddenAtParIndex(std::uint32_t(i)))
            return false;
    }
    return true;
}

KRWPAttributeTable* KRWPStorage::deletionChangesTable() const
{
    return mAttributeTableContainer->FirstTableForClass(kCTDeletionsTableClass);
}

KRWPAttributeTable* KRWPStorage::insertionChangesTable() const
{
    return mAttributeTableContainer->FirstTableForClass(kCTInsertionsTableClass);
}

std::uint32_t KRWPStorage::findTableIndexContainingChange(const KRWPChange* change, Range* range) const
{
    if (!change)
        return kNotFoundIndex;
    return mAttributeTableContainer->FindTableIndexByClassContainingObject(change->tableClass(), change, range, nullptr);
}

Range KRWPStorage::findRangeOfChange(const KRWPChange* change) const
{
    Range run;
    if (findTableIndexContainingChange(change, &run) == kNotFoundIndex)
        return Range::notFound();
    // A change run never reaches into the terminator.
    return intersectionRange(run, range());
}

void KRWPStorage::fixupUndersizedGranularChanges()
{
    struct Stretch {
        KRWPAttributeTable* table;
        Ref<KRWPChange> change;
        Range range;
    };
    std::vector<Stretch> stretches;
    std::uint32_t count = 0;
    const std::uint32_t* indexes = mAttributeTableContainer->TableIndexesForChanges(&count);
    const std::uint32_t textLength = length();
    for (std::uint32_t k = 0; k < count; ++k) {
        KRWPAttributeTable* changes = mAttributeTableContainer->TableAtIndex(indexes[k]);
        if (!changes)
            continue;
        for (std::uint32_t i = 0; i < changes->Count(); ++i) {
            auto* change = dynamic_cast<KRWPChange*>(changes->ObjectAtIndex(i));
            if (!change)
                continue;
            const std::uint32_t blockType = change->blockTableType();
            KRWPAttributeTable* blocks = blockType == kNotFoundIndex ? nullptr : attributeTable(blockType);
            const Range run = intersectionRange(changes->IndexToCharacterRange(i), {0, textLength});
            if (!blocks || blocks->Count() == 0 || run.length == 0)
                continue;
            Range first;
            Range last;
            blocks->ObjectAtCharacterIndex(run.location, &first);
            blocks->ObjectAtCharacterIndex(run.max() - 1, &last);
            const std::uint32_t start = std::min(first.location, run.location);
            const std::uint32_t end = std::min(std::max(last.max(), run.max()), textLength);
            if (start < run.location || end > run.max())
                stretches.push_back({changes, Ref<KRWPChange>::retain(change), {start, end - start}});
        }
    }
    for (const Stretch& stretch : stretches)
        stretch.table->SetEffectiveObjectForRange(stretch.change.get(), stretch.range);
}

void KRWPStorage::replaceBreaksInRange(Range range)
{
    const std::uint32_t end = std::min(range.max(), length());
    const bool wasTracking = setTrackingChangesEnabled(false);
    for (std::uint32_t c = range.location; c < end; ++c) {
        const char16_t unit = characterAtIndex(c);
        if (!KRWPIsBreakCharacter(unit))
            continue;
        const char16_t placeholder = unit == 0x0004 ? 0x0011 : unit == 0x0007 ? 0x0010 : 0x000F;
        // In backup mode the tables that follow breaks hand the records the break began to their
        // backup tables instead of dropping them.
        mAttributeTableContainer->SetBackupBreakMode(true);
        replaceCharactersInRange({c, 1}, QString(QChar(placeholder)));
        mAttributeTableContainer->SetBackupBreakMode(false);
    }
    setTrackingChangesEnabled(wasTracking);
}

namespace {

/// The table of the halves that pair with the change's kind.
KRWPAttributeTable* storageOppositeChangeTable(const KRWPStorage& storage, const KRWPChange& change)
{
    return change.tableClass() == kCTInsertionsTableClass ? storage.deletionChangesTable()
                                                          : storage.insertionChangesTable();
}

} // namespace

KRWPChange* KRWPStorage::changeAssociatedWithChange(const KRWPChange* change, Range* range) const
{
    if (!change || change->associationID() == 0)
        return nullptr;
    KRWPAttributeTable* opposite = storageOppositeChangeTable(*this, *change);
    Range run = findRangeOfChange(change);
    if (!opposite || run.location == Range::NotFound)
        return nullptr;
    // Text being composed is not tracked yet; the other half lies beyond it.
    if (mController) {
        const Range marked = mController->markedRange();
        if (marked.location != Range::NotFound && marked.location <= run.end() && run.location <= marked.end())
            run = unionRange(run, marked);
    }
    const auto halfAt = [&](std::uint32_t c) -> KRWPChange* {
        Range found;
        auto* other = dynamic_cast<KRWPChange*>(opposite->ObjectAtCharacterIndex(c, &found));
        if (!other || other->associationID() != change->associationID())
            return nullptr;
        if (range)
            *range = intersectionRange(found, this->range());
        return other;
    };
    if (run.location > 0) {
        if (KRWPChange* before = halfAt(run.location - 1))
            return before;
    }
    return run.end() < length() ? halfAt(run.end()) : nullptr;
}

KRWPChange* KRWPStorage::findChangeAssociatedWithChange(const KRWPChange* change) const
{
    if (!change || change->associationID() == 0)
        return nullptr;
    KRWPAttributeTable* opposite = storageOppositeChangeTable(*this, *change);
    const std::uint32_t count = opposite ? opposite->Count() : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto* other = dynamic_cast<KRWPChange*>(opposite->ObjectAtIndex(i));
        if (other && other->associationID() == change->associationID())
            return other;
    }
    return nullptr;
}

bool KRWPStorage::deletedTextAtCharIndex(std::uint32_t c) const
{
    KRWPAttributeTable* deletions = deletionChangesTable();
    return deletions && deletions->ObjectAtCharacterIndex(c, nullptr) != nullptr;
}

bool KRWPStorage::hasDeletedTextInRange(Range range) const
{
    return range.length > 0 && storageTableHasObjectInRange(deletionChangesTable(), range);
}

bool KRWPStorage::hasNonDeletedTextInRange(Range range) const
{
    return range.length > 0 && storageTableHasObjectInRange(deletionChangesTable(), range, false);
}

bool KRWPStorage::hasVisibleTextInRange(Range range) const
{
    const std::uint32_t end = std::min(range.location + range.length, length());
    for (std::uint32_t c = range.location; c < end; ++c)
        if (!hiddenTextAtCharIndex(c))
            return true;
    return false;
}

bool KRWPStorage::changeTrackingHasChanges() const
{
    return mAttributeTableContainer->HasNonEmptyChangeTable();
}

void KRWPStorage::clearPageIndexForAllChanges()
{
    KRWPAttributeTableContainer* container = mAttributeTableContainer.get();
    for (std::uint32_t slot = 0; slot < container->SlotCount(); ++slot) {
        KRWPAttributeTable* table = container->TableAtIndex(slot);
        if (!table || table->TableClass() < kChangeTrackTableClass || table->TableClass() > kCTInsertionsTableClass)
            continue;
        for (std::uint32_t record = 0; record < table->Count(); ++record) {
            if (auto* change = dynamic_cast<KRWPChange*>(table->ObjectAtIndex(record)))
                change->clearPageIndex();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Further queries

std::vector<Object*> KRWPStorage::objectsAtCharacterIndex(std::uint32_t c, Range* range,
                                                          const std::uint32_t* tableIndexes,
                                                          std::uint32_t count) const
{
    std::vector<std::uint32_t> indexes;
    if (tableIndexes && count > 0)
        indexes.assign(tableIndexes, tableIndexes + count);
    else
        for (std::uint32_t i = 0; i < mAttributeTableContainer->SlotCount(); ++i)
            indexes.push_back(i);
    std::vector<Object*> objects(mAttributeTableContainer->TableCount(), nullptr);
    Range effective{0, length()};
    bool found = false;
    for (const std::uint32_t index : indexes) {
        KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(index);
        if (!table)
            continue;
        Range run;
        Object* object = table->ObjectAtCharacterIndex(c, &run);
        if (index >= objects.size())
            objects.resize(index + 1, nullptr);
        objects[index] = object;
        effective = found ? intersectionRange(effective, run) : run;
        found = true;
    }
    if (range)
        *range = found ? effective : Range{0, length()};
    return objects;
}

std::vector<Object*> KRWPStorage::objectsAtCharacterIndexForAttributeTableTypes(std::uint32_t c, Range* range,
                                                                                const std::uint32_t* types,
                                                                                std::uint32_t count) const
{
    return objectsAtCharacterIndex(c, range, mAttributeTableContainer->TableIndexesFromTableTypes(types, count), count);
}

Ref<Array> KRWPStorage::objectArrayFromCharacterIndex(std::uint32_t c, Range* range, const std::uint32_t* types,
                                                      std::uint32_t count) const
{
    if (!types || count == 0) {
        types = mAttributeTableContainer->AllTableTypes();
        count = kStaticTableCount;
    }
    const std::vector<Object*> found = objectsAtCharacterIndexForAttributeTableTypes(c, range, types, count);
    std::vector<Ref<Object>> objects;
    objects.reserve(kStaticTableCount);
    for (std::uint32_t type = 0; type < kStaticTableCount; ++type) {
        Object* object = type < found.size() ? found[type] : nullptr;
        objects.push_back(object ? Ref<Object>::retain(object) : Ref<Object>::retain(gNull));
    }
    return Array::make(std::move(objects));
}

void KRWPStorage::replaceObjectAtIndexInAttributeTable(std::uint32_t i, Object* object, std::uint32_t type)
{
    KRWPAttributeTable* table = attributeTable(type);
    if (table && i != kNotFoundIndex && i < table->Count())
        table->ReplaceObjectAtIndex(i, object);
}

KRWPSmartField* KRWPStorage::editableSmartFieldAtCharIndex(std::uint32_t c, Range* range) const
{
    Range run = Range::notFound();
    KRWPSmartField* field = attributeTable(kSmartFieldTable) ? smartFieldAtCharIndex(c, kSmartFieldTable, &run) : nullptr;
    if (range)
        *range = run;
    return field && field->editable() && hasNonDeletedTextInRange(run) ? field : nullptr;
}

Ref<Array> KRWPStorage::allSearchResults() const
{
    return generateObjectArrayWithoutNullsFromAttributeTable(kSearchResultTable);
}

Ref<Array> KRWPStorage::visibleSections() const
{
    return generateObjectArrayFromAttributeTable(kSectionTable);
}

Ref<Array> KRWPStorage::hiddenSections() const
{
    return generateObjectArrayFromAttributeTable(kSectionBackupTable);
}

Ref<Array> KRWPStorage::visibleAndHiddenSections() const
{
    Ref<Array> visible = visibleSections();
    Ref<Array> hidden = hiddenSections();
    if (!visible || !hidden)
        return visible ? visible : hidden;
    return visible->arrayByAddingObjectsFromArray(*hidden);
}

bool KRWPStorage::hasSectionStyle(const Object* style) const
{
    for (std::uint32_t i = 0; i < sectionCount(); ++i) {
        KRWPSection* section = sectionAtSectionIndex(i);
        if (section && static_cast<const Object*>(section->sectionStyle()) == style)
            return true;
    }
    return false;
}

bool KRWPStorage::rangeContainsLayoutOrSectionBreak(Range range) const
{
    for (const std::uint32_t type : {std::uint32_t(kLayoutStyleTable), std::uint32_t(kSectionTable)}) {
        KRWPAttributeTable* table = attributeTable(type);
        if (!table || table->Count() == 0)
            continue;
        const std::uint32_t i = table->CharacterIndexToEffectiveIndex(range.location);
        if (i == kNotFoundIndex)
            return false;
        return i + 1 < table->Count() && table->OffsetAtIndex(i + 1) <= range.end();
    }
    return false;
}

Ref<Object> KRWPStorage::removeLayoutStyleAttributeTable()
{
    KRWPAttributeTable* table = attributeTable(kLayoutStyleTable);
    if (!table || table->Count() == 0)
        return nullptr;
    Ref<Object> first = Ref<Object>::retain(table->ObjectAtIndex(0));
    table->DeleteObjectsForRange({0, length()});
    mAttributeTableContainer->Optimize();
    return first;
}

void KRWPStorage::convertAttachmentOrFootnoteToText(Object* object, std::uint32_t c, bool expand)
{
    if (!object || dynamic_cast<Null*>(object))
        return;
    auto* attachment = dynamic_cast<KRWPAttachment*>(object);
    QString text;
    if (attachment && attachment->attachmentType() == 1) {
        text = attachment->stringEquivalent();
    } else if (expand && attachment) {
        text = attachment->descriptionForChangeText();
        if (!text.isEmpty() && length() > 1) {
            static const QString separator = [] {
                const Ref<Bundle> bundle = Bundle::forClass(KRWPStorage::staticClass());
                return bundle ? bundle->localizedString(QStringLiteral(", ")) : QStringLiteral(", ");
            }();
            if (c > 0)
                text.prepend(separator);
            // Attachments side by side need no separator between them: each brings its own.
            if (c + 1 < length() && !attachmentOrFootnoteAtCharIndex(c + 1))
                text.append(separator);
        }
    }
    replaceCharactersInRange({c, 1}, text.isNull() ? QStringLiteral("") : text);
}

void KRWPStorage::removeTextualAttachments(bool textual, bool graphical, bool footnotes, bool expand)
{
    for (std::uint32_t i = 0; i < attachmentCount();) {
        std::uint32_t at = 0;
        auto* attachment = dynamic_cast<KRWPAttachment*>(attachmentAtAttachmentIndex(i, &at));
        const bool isTextual = attachment && attachment->attachmentType() == 1;
        if (attachment && ((isTextual && textual) || (!isTextual && graphical))) {
            // The tables shifted: the next attachment now has this index.
            convertAttachmentOrFootnoteToText(attachment, at, expand);
            continue;
        }
        ++i;
    }
    while (footnotes && footnoteCount() > 0) {
        std::uint32_t at = 0;
        Object* footnote = footnoteAtFootnoteIndex(0, &at);
        const std::uint32_t before = footnoteCount();
        convertAttachmentOrFootnoteToText(footnote, at, expand);
        if (footnoteCount() == before)
            break;
    }
    processMarkedObjects();
}

namespace {

/// Whether paragraph p of the storage ends with the footnote break U+0006.
bool storageParagraphClosesFootnote(const KRWPStorage& storage, std::uint32_t p)
{
    const Range range = storage.paragraphRangeAtParIndex(p);
    return range.location != kNotFoundIndex && range.length > 0 &&
           storage.characterAtIndex(range.location + range.length - 1) == 0x0006;
}

} // namespace

Range KRWPStorage::calcFootnoteStorageTextRangeForFootnoteIndex(std::uint32_t n) const
{
    if (mWPKind != KRWPStorageKindFootnote)
        KRU_ASSERT(false, "calcFootnoteTextRange: bad WP Kind");
    std::uint32_t closed = 0;
    std::uint32_t start = 0;
    for (std::uint32_t p = 0; p < paragraphCount(); ++p) {
        if (!storageParagraphClosesFootnote(*this, p))
            continue;
        const std::uint32_t end = std::uint32_t(paragraphRangeAtParIndex(p).end());
        if (closed == n)
            return {start, end - start};
        start = end;
        ++closed;
    }
    if (closed == n)
        return {start, length() - std::min(start, length())};
    return {length(), 0};
}

std::uint32_t KRWPStorage::calcFootnoteIndexWithParagraphIndex(std::uint32_t p) const
{
    if (mWPKind != KRWPStorageKindFootnote)
        KRU_ASSERT(false, "calcFootnoteTextRange: bad WP Kind");
    if (p >= paragraphCount())
        return kNotFoundIndex;
    std::uint32_t closed = 0;
    for (std::uint32_t k = 0; k < p; ++k)
        closed += storageParagraphClosesFootnote(*this, k) ? 1 : 0;
    return closed;
}

Range KRWPStorage::calcFootnoteStorageParagraphRangeWithParagraphIndex(std::uint32_t p) const
{
    if (mWPKind != KRWPStorageKindFootnote)
        KRU_ASSERT(false, "calcFootnoteTextRange: bad WP Kind");
    const std::uint32_t count = paragraphCount();
    if (p >= count)
        return Range::notFound();
    std::uint32_t first = p;
    while (first > 0 && !storageParagraphClosesFootnote(*this, first - 1))
        --first;
    std::uint32_t last = p;
    while (last + 1 < count && !storageParagraphClosesFootnote(*this, last))
        ++last;
    return {first, last - first + 1};
}

KRSStyle* KRWPStorage::visibleParagraphStyleAtCharIndex(std::uint32_t c, Range* range) const
{
    return visibleParagraphStyleAtParIndex(parIndexAtCharIndex(c), range);
}

std::uint32_t KRWPStorage::visibleParagraphFlagsAtCharIndex(std::uint32_t c) const
{
    return visibleParagraphFlagsAtParIndex(parIndexAtCharIndex(c));
}

std::uint32_t KRWPStorage::visibleParagraphLevelAtCharIndex(std::uint32_t c) const
{
    return visibleParagraphLevelAtParIndex(parIndexAtCharIndex(c));
}
