// Copying text between storages and stylesheets: sub-storages, copies built from the tables or
// through a private pasteboard, replacing a range with another storage, and the transfer of the
// dynamic tables.

#include "KRWPStorage.h"

#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPAttributeTableTypes.h"
#include "KRWPChange.h"
#include "KRWPChangeController.h"
#include "KRWPCharacterStyle.h"
#include "KRWPController.h"
#include "KRWPFootnoteMarkAttachment.h"
#include "KRWPLayoutStyle.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSection.h"
#include "KRWPSmartField.h"
#include "KRWPStorageCopyDelegate.h"
#include "KRWPStylesheetAdditions.h"
#include "KRWPUndoGroup.h"

#include "KRVPasteboardAssistant.h"

#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRULog.h"
#include "KRUMutableRetainedPointerSet.h"
#include "KRUPointerKeyDictionary.h"
#include "KRUTextServices.h"

#include "Array.h"
#include "Null.h"
#include "Pasteboard.h"
#include "String.h"
#include "Value.h"

#include <algorithm>
#include <array>

namespace {

bool isReal(const Object* object) { return KRWPAttributeTable::IsRealObject(object); }

/// Tables whose records stand for whole paragraphs (or sections, or layouts): their runs begin
/// only where a break makes them begin.
bool holdsParagraphRecords(const KRWPAttributeTable& table)
{
    return krwp_kinds::ParagraphRecords.contains(table.Properties().type, table.TableClass());
}

/// Whether a run of the table starts exactly at the character.
bool runStartsAt(KRWPAttributeTable* table, std::uint32_t c)
{
    if (!table)
        return false;
    Range run;
    table->ObjectAtCharacterIndex(c, &run);
    return run.location == c;
}

/// Copies the runs of one table over the source range into the destination at the index. Tables
/// of paragraph records change only the records that begin inside the copied text, since the
/// destination's breaks already made them; the record holding the insertion point is the
/// caller's to decide.
void transferTableRuns(KRWPAttributeTable& source, KRWPStorage& destination, std::uint32_t destinationIndex,
                       Range sourceRange)
{
    const std::uint32_t type = source.Properties().type;
    if (type >= kStaticTableCount || type == kSearchResultTable)
        return;
    KRWPAttributeTable* target = destination.createAttributeTable(type);
    if (!target)
        return;
    const bool paragraphRecords = holdsParagraphRecords(source);
    for (std::uint32_t c = sourceRange.location; c < sourceRange.end();) {
        Range run;
        Object* object = source.ObjectAtCharacterIndex(c, &run);
        std::uint32_t end = std::min(run.end(), sourceRange.end());
        if (end <= c)
            end = c + 1;
        const Range to{destinationIndex + (c - sourceRange.location), end - c};
        if (paragraphRecords) {
            if (run.location == c && c > sourceRange.location && isReal(object)
                && runStartsAt(target, to.location)) {
                const std::uint32_t index = target->CharacterIndexToEffectiveIndex(to.location);
                target->ReplaceObjectAtIndex(index, object);
                if (type == kParagraphTable) {
                    const std::uint32_t from = source.CharacterIndexToEffectiveIndex(c);
                    target->SetFlagsAndLevel(index, source.FlagsAtIndex(from), source.LevelAtIndex(from), false);
                }
            }
        } else if (isReal(object)) {
            target->SetEffectiveObjectForRange(object, to);
        } else if (target->TracksStyles()) {
            target->RemoveObjectsForRange(to);
        }
        c = end;
    }
}

/// Carries the backup records that sit on the hidden breaks of the source range into the copy,
/// each on its break's new position. A hidden break keeps there the paragraph (with its fields),
/// section or layout that the break held back, and needs it again when the break is shown. The
/// placeholders of the section and layout backups say only that a break held nothing back, which
/// nothing after the copy asks, so the copy keeps none.
void copyBackupRecords(const KRWPStorage& source, KRWPStorage& copy, Range range, bool shareSections)
{
    for (const std::uint32_t type : {std::uint32_t(kParagraphBackupTable), std::uint32_t(kSectionBackupTable),
                                     std::uint32_t(kLayoutStyleBackupTable)}) {
        KRWPAttributeTable* from = source.attributeTable(type);
        if (!from)
            continue;
        for (std::uint32_t i = 0; i < from->Count(); ++i) {
            const std::uint32_t offset = from->OffsetAtIndex(i);
            if (offset < range.location || offset >= range.end())
                continue;
            Object* object = from->Attributes().ObjectAtIndex(i);
            if (!object || object == from->NullValue())
                continue;
            KRWPAttributeTable* to = copy.createAttributeTable(type);
            if (!to)
                continue;
            const std::uint32_t at = offset - range.location;
            // A section lives in one storage: the copy's hidden break holds a section of its own.
            Ref<Object> held = type == kSectionBackupTable && !shareSections && isReal(object)
                                   ? object->copy()
                                   : Ref<Object>::retain(object);
            to->AddObjectAtCharacterIndex(held.get(), at);
            const std::uint32_t j = to->CharacterIndexToEffectiveIndex(at);
            if (j == kNotFoundIndex || to->OffsetAtIndex(j) != at) {
                KRU_CFAIL("missing destination backup entry");
                continue;
            }
            if (type == kParagraphBackupTable)
                to->SetFlagsAndLevelAndBackupBreak(j, from->FlagsAtIndex(i), from->LevelAtIndex(i),
                                                   from->BackupBreakAtIndex(i), false);
        }
    }
    for (const std::uint32_t type : {std::uint32_t(kLayoutStyleBackupTable), std::uint32_t(kSectionBackupTable)}) {
        KRWPAttributeTable* table = copy.attributeTable(type);
        for (std::uint32_t i = table ? table->Count() : 0; i > 0; --i) {
            const std::uint32_t offset = table->OffsetAtIndex(i - 1);
            if (offset < range.length && table->Attributes().ObjectAtIndex(i - 1) == kPlaceholderStringValue())
                table->DeleteObjectsForRange({offset, 1});
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Sub-storages

Ref<KRWPStorage> KRWPStorage::subStorage(Range range, bool isInUndo, bool trackUsageCounts,
                                         bool doNotCopyLayoutsAndSections, bool skipObjectNotifications) const
{
    if (range.end() > length())
        range = intersectionRange(range, {0, length()});
    auto copy = Ref<KRWPStorage>::adopt(new KRWPStorage);
    copy->mIsInUndo = isInUndo;
    copy->mDoesSkipSections = !trackUsageCounts;
    copy->mDoesSkipLayoutStyles = !trackUsageCounts;
    copy->mDoNotCopyLayoutsAndSections = doNotCopyLayoutsAndSections;
    copy->mSkipObjectNotifications = skipObjectNotifications;
    copy->mAttributeTableContainer->SetShouldSkipObjectNotifications(skipObjectNotifications);
    copy->mIsSubStorage = true;
    copy->mTrackUsageCounts = trackUsageCounts;
    KRWPSection* section = sectionAtCharIndex(range.location, nullptr);
    copy->pInitializeStringComponents(QString(), mStylesheet.get(), mWPKind, section, false);
    copy->insertString(mString.mid(int(range.location), int(range.length)), 0);

    Range walked = range;
    if (walked.end() == length())
        walked.length += 1;
    KRWPAttributeTable* sections = attributeTable(kSectionTable);
    KRWPAttributeTable* layouts = attributeTable(kLayoutStyleTable);
    for (std::uint32_t c = walked.location; c < walked.end();) {
        std::array<std::uint32_t, kStaticTableCount> types{};
        for (std::uint32_t t = 0; t < kStaticTableCount; ++t)
            types[t] = t;
        Range run;
        std::vector<Object*> objects = objectsAtCharacterIndex(c, &run, types.data(), kStaticTableCount);
        objects.resize(kStaticTableCount, nullptr);
        std::uint32_t end = std::min(run.end(), walked.end());
        if (end <= c)
            end = c + 1;
        const Range to{c - range.location, end - c};

        // An empty field reads as a run of no characters. It must not spill onto the character
        // after it: that character takes what follows the field, and the field itself stays only
        // where an empty field belongs, at the end of the text.
        std::vector<std::pair<std::uint32_t, Ref<Object>>> emptyFields;
        if (run.length == 0) {
            for (const std::uint32_t t : {std::uint32_t(kSmartFieldTable), std::uint32_t(kBookmarkTable),
                                          std::uint32_t(kMergeFieldTable), std::uint32_t(kCitationTable)}) {
                KRWPAttributeTable* table = attributeTable(t);
                Range own;
                Object* field = table ? table->ObjectAtCharacterIndex(c, &own) : nullptr;
                if (!isReal(field) || own.length != 0)
                    continue;
                auto* smart = dynamic_cast<KRWPSmartField*>(field);
                if (smart && smart->canBeEmpty() && c == length())
                    emptyFields.emplace_back(t, Ref<Object>::retain(field));
                const std::uint32_t i = table->FindIndexOfObject(field);
                objects[t] = i != kNotFoundIndex && i + 1 < table->Count() && table->OffsetAtIndex(i + 1) == c
                               ? table->ObjectAtIndex(i + 1)
                               : nullptr;
            }
        }

        std::array<Ref<Object>, kStaticTableCount> kept;
        for (std::uint32_t t = 0; t < kStaticTableCount; ++t)
            if (isReal(objects[t]))
                kept[t] = Ref<Object>::retain(objects[t]);
        // Sections and layouts begin where their breaks are; the first one is the storage's own.
        kept[kSectionTable] = nullptr;
        if (objects[kSectionTable] && c != range.location && runStartsAt(sections, c)) {
            const bool share = doNotCopyLayoutsAndSections || copy->mDoesSkipSections;
            kept[kSectionTable] = share ? Ref<Object>::retain(objects[kSectionTable]) : objects[kSectionTable]->copy();
        }
        kept[kLayoutStyleTable] = nullptr;
        // Unlike a section, the layout a range begins with is the source's own when its run
        // begins there too; the copy's first layout otherwise comes from its section.
        if (isReal(objects[kLayoutStyleTable]) && runStartsAt(layouts, c)) {
            kept[kLayoutStyleTable] = Ref<Object>::retain(objects[kLayoutStyleTable]);
        }
        kept[kSearchResultTable] = nullptr;
        kept[kParagraphBackupTable] = nullptr;
        kept[kSectionBackupTable] = nullptr;
        kept[kLayoutStyleBackupTable] = nullptr;
        kept[kFootnoteAttachmentTable] = nullptr;
        for (std::uint32_t t = 0; t < kStaticTableCount; ++t) {
            if (!kept[t])
                continue;
            if (KRWPAttributeTable* sourceTable = attributeTable(t); sourceTable && sourceTable->ChangeTrackingEnabled())
                copy->createAttributeTable(t)->SetChangeTrackingEnabled(true);
            KRWPAttributeTable* target = copy->createAttributeTable(t);
            if (krwp_kinds::ParagraphRecords.contains(t, 0)) {
                // Only the record that the copied breaks made at this place takes the object.
                if (runStartsAt(target, to.location) || to.location == 0) {
                    const std::uint32_t index = target->CharacterIndexToEffectiveIndex(to.location);
                    if (index != kNotFoundIndex)
                        target->ReplaceObjectAtIndex(index, kept[t].get());
                    else
                        target->AddObjectForRange(kept[t].get(), to);
                }
                continue;
            }
            target->SetEffectiveObjectForRange(kept[t].get(), to);
        }
        for (const auto& [t, field] : emptyFields) {
            KRWPAttributeTable* target = copy->createAttributeTable(t);
            const std::uint32_t i = target->CharacterIndexToEffectiveIndex(to.location);
            if (i != kNotFoundIndex && target->OffsetAtIndex(i) == to.location) {
                target->InsertObjectAndOffsetAtIndex(field.get(), to.location, i);
                continue;
            }
            Ref<Object> following =
                Ref<Object>::retain(i == kNotFoundIndex ? target->NullValue() : target->Attributes().ObjectAtIndex(i));
            const std::uint32_t at = i == kNotFoundIndex ? 0 : i + 1;
            target->InsertObjectAndOffsetAtIndex(field.get(), to.location, at);
            target->InsertObjectAndOffsetAtIndex(following.get(), to.location, at + 1);
        }
        // The first paragraph of the copy is the one the range begins in, even inside it.
        if (objects[kParagraphTable] && (c == range.location || runStartsAt(attributeTable(kParagraphTable), c))) {
            const std::uint32_t paragraph = parIndexAtCharIndex(c);
            copy->setParagraphLevelAtCharIndex(visibleParagraphLevelAtParIndex(paragraph), to.location);
            copy->setParagraphFlagsAtCharIndex(visibleParagraphFlagsAtParIndex(paragraph), to.location);
        }
        if (Object* footnote = objects[kFootnoteAttachmentTable]; isReal(footnote) && mFootnoteStorage
                                                                 && copy->mFootnoteStorage) {
            const std::uint32_t n = footnoteIndexForFootnote(footnote);
            const Range text = mFootnoteStorage->calcFootnoteStorageTextRangeForFootnoteIndex(n);
            Ref<KRWPStorage> note = mFootnoteStorage->subStorage(text, isInUndo, trackUsageCounts,
                                                                 doNotCopyLayoutsAndSections, skipObjectNotifications);
            copy->mFootnoteStorage->insertStorage(note.get(), copy->mFootnoteStorage->length());
            copy->createAttributeTable(kFootnoteAttachmentTable)->SetEffectiveObjectForRange(footnote, to);
        }
        c = end;
    }

    copyBackupRecords(*this, *copy, range,
                      doNotCopyLayoutsAndSections || copy->mDoesSkipSections);
    pTransferDynamicTablesToStorage(copy.get(), 0, range, false, true);

    for (const std::uint32_t type : {std::uint32_t(kSectionTable), std::uint32_t(kLayoutStyleTable)}) {
        KRWPAttributeTable* own = attributeTable(type);
        if (KRWPAttributeTable* target = copy->attributeTable(type))
            target->SetCaptureBreaksAtRear(own && own->CaptureBreaksAtRear());
    }
    // The terminator takes the attributes of the text's last paragraph, section and layout.
    for (const std::uint32_t type :
         {std::uint32_t(kParagraphTable), std::uint32_t(kSectionTable), std::uint32_t(kLayoutStyleTable)}) {
        KRWPAttributeTable* own = attributeTable(type);
        KRWPAttributeTable* target = copy->attributeTable(type);
        if (!own || !target)
            continue;
        Object* last = own->ObjectAtCharacterIndex(range.end(), nullptr);
        Object* present = target->ObjectAtCharacterIndex(copy->length(), nullptr);
        if (!isReal(last) || !isReal(present) || last == present)
            continue;
        const std::uint32_t index = target->CharacterIndexToEffectiveIndex(copy->length());
        if (type != kParagraphTable) {
            const bool share = doNotCopyLayoutsAndSections
                            || (type == kSectionTable ? copy->mDoesSkipSections : copy->mDoesSkipLayoutStyles);
            // A layout style is a style of the stylesheet, so it is shared like every other style.
            Ref<Object> object = share || type == kLayoutStyleTable ? Ref<Object>::retain(last) : last->copy();
            if (!object->isEqual(present))
                target->ReplaceObjectAtIndex(index, object.get());
            continue;
        }
        target->ReplaceObjectAtIndex(index, last);
        const std::uint32_t paragraph = parIndexAtCharIndex(range.end());
        copy->setParagraphLevelAtCharIndex(visibleParagraphLevelAtParIndex(paragraph), copy->length());
        copy->setParagraphFlagsAtCharIndex(visibleParagraphFlagsAtParIndex(paragraph), copy->length());
    }
    copy->mPopulatedWithInstructionalText = mPopulatedWithInstructionalText;
    copy->optimize();
    return copy;
}

bool KRWPStorage::canFastCopy() const
{
    if (attachmentCount() > 0 || countOfAttributesInAttributeTable(kSectionTable) > 0)
        return false;
    return !mAttributeTableContainer->HasNonEmptyTableOfClass(kAnnotationTableClass);
}

Ref<KRWPStorage> KRWPStorage::fastCopyWithStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap) const
{
    Ref<KRWPStorage> copy = subStorage(range(), mIsInUndo, mTrackUsageCounts, mTrackUsageCounts, true);
    const bool otherSheet = stylesheet && stylesheet != mStylesheet.get();
    Ref<KRUPointerKeyDictionary> map;
    if (otherSheet)
        map = styleMap ? Ref<KRUPointerKeyDictionary>::retain(styleMap)
                       : KRWPMapStorageStyles(*mStylesheet, nullptr, *stylesheet);
    for (const std::uint32_t type : {std::uint32_t(kSmartFieldTable), std::uint32_t(kBookmarkTable),
                                     std::uint32_t(kTOCTable), std::uint32_t(kMergeFieldTable),
                                     std::uint32_t(kCitationTable)})
        copy->cloneSmartFieldsWithTableIndex(type, stylesheet, map.get());
    for (std::uint32_t i = kStaticTableCount; i < copy->mAttributeTableContainer->SlotCount(); ++i) {
        KRWPAttributeTable* table = copy->mAttributeTableContainer->TableAtIndex(i);
        if (!table)
            continue;
        const std::uint32_t tableClass = table->TableClass();
        if (tableClass == kAnnotationTableClass)
            copy->cloneSmartFieldsWithTableIndex(i, stylesheet, map.get());
        else if (KRWPIsChangeTrackingTableClass(tableClass))
            copy->cloneChangesWithTableIndex(i, stylesheet, map.get());
    }
    if (otherSheet)
        copy->adoptStylesheet(stylesheet, map.get());
    copy->setShouldSkipObjectNotifications(false);
    copy->notifyAllObjects();
    if (mSkipObjectNotifications)
        KRULog(3, "Deep copied a storage with object notifications OFF (probably from using -[KRWPStorage "
                  "subStorage:::::]). Object notifications will be ON in the copy (this affects attachments, smart "
                  "fields, and change tracking).");
    copy->mIsSubStorage = false;
    return copy;
}

void KRWPStorage::cloneSmartFieldsWithTableIndex(std::uint32_t tableIndex, KRSStylesheet* stylesheet,
                                                 const Dictionary* styleMap)
{
    KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(tableIndex);
    for (std::uint32_t i = 0; table && i < table->Count(); ++i) {
        auto* field = dynamic_cast<KRWPSmartField*>(table->ObjectAtIndex(i));
        if (!field)
            continue;
        Ref<KRWPSmartField> clone = field->copyWithStylesheet(stylesheet, styleMap);
        if (clone && clone.get() != field)
            table->ReplaceObjectAtIndex(i, clone.get());
    }
}

void KRWPStorage::cloneChangesWithTableIndex(std::uint32_t tableIndex, KRSStylesheet* stylesheet,
                                             const Dictionary* styleMap)
{
    KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(tableIndex);
    for (std::uint32_t i = 0; table && i < table->Count(); ++i) {
        auto* change = dynamic_cast<KRWPChange*>(table->ObjectAtIndex(i));
        if (!change)
            continue;
        if (Ref<KRWPChange> clone = change->copyWithStylesheet(stylesheet, styleMap))
            table->ReplaceObjectAtIndex(i, clone.get());
    }
}

void KRWPStorage::adoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap)
{
    if (!stylesheet || !mStylesheet)
        return;
    Ref<KRUPointerKeyDictionary> map = styleMap ? Ref<KRUPointerKeyDictionary>::retain(styleMap)
                                                : KRWPMapStorageStyles(*mStylesheet, nullptr, *stylesheet);
    for (const std::uint32_t type :
         {std::uint32_t(kCharacterTable), std::uint32_t(kParagraphTable), std::uint32_t(kLayoutStyleTable)})
        createAttributeTable(type)->RemapStyles(*map);
    for (const std::uint32_t type : {std::uint32_t(kParagraphBackupTable), std::uint32_t(kLayoutStyleBackupTable)})
        if (KRWPAttributeTable* table = attributeTable(type))
            table->RemapStyles(*map);
    mAttributeTableContainer->AdoptStylesheet(stylesheet, map.get());
    mStylesheet = Ref<KRSStylesheet>::retain(stylesheet);
    if (mFootnoteStorage)
        mFootnoteStorage->adoptStylesheet(stylesheet, map.get());
    optimize();
}

// ---------------------------------------------------------------------------------------------
// Replacing with a storage

Ref<KRWPBaseSelection> KRWPStorage::replaceCharactersInRangeWithStorage(Range range, KRWPStorage* source,
                                                                        std::uint32_t* deletedCount,
                                                                        Range* insertionRange)
{
    if (!source)
        return replaceCharactersInRange(range, QString(), deletedCount, insertionRange);
    KRWPChangeController* change = changeController();
    const bool tracking = isTrackingChanges() && change;
    if (tracking)
        change->beginStyledTextEditOperationWithRange(range);
    const QString text = source->stringWithoutNullTerminator();
    mSourceIsStorage = true;
    for (std::uint32_t type = 0; type < kStaticTableCount; ++type)
        source->createAttributeTable(type)->WillTransferToStorage(this, range);
    std::uint32_t deleted = 0;
    Range inserted;
    Ref<KRWPBaseSelection> removed = replaceCharactersInRange(range, text, &deleted, &inserted);
    if (range.location + range.length - deleted != inserted.location)
        KRU_CFAIL("miscalculation of insertion location?");
    if (change)
        change->willTransferTableAttributesWithRange(inserted);
    const bool bothBodies = mWPKind == KRWPStorageKindBody && source->mWPKind == KRWPStorageKindBody;
    const bool gainsDocument = !source->document() && document();
    for (std::uint32_t type = 0; type < kStaticTableCount; ++type) {
        KRWPAttributeTable* table = source->attributeTable(type);
        if (!table)
            continue;
        if (source->mStyleReplacementPolicy == 0) {
            if ((type == kSectionTable || type == kLayoutStyleTable) && !bothBodies)
                continue;
            if (type == kBookmarkTable && (table->Count() == 0 || !source->hasObjectsInTable(type)
                                           || mWPKind != KRWPStorageKindBody))
                continue;
            if (type == kSmartFieldTable && !source->hasObjectsInTable(type))
                continue;
        }
        table->DidTransferToStorage(this, inserted, gainsDocument);
        transferTableRuns(*table, *this, inserted.location, {0, source->length()});
        if (type == kFootnoteAttachmentTable)
            pTransferFootnoteTextsFromStorage(*source, inserted.location);
    }
    source->pTransferDynamicTablesToStorage(this, inserted.location, {0, source->length()}, true,
                                            (mStorageStatusFlags & 0x400) != 0);
    if (change)
        change->didTransferTableAttributes();
    // Only an operation that was begun is ended.
    if (tracking)
        change->endStyledTextEditOperation();
    mSourceIsStorage = false;
    source->optimize();
    if (!(mStorageStatusFlags & 0x10) && !(mController && mController->isInUndoRedo()))
        processMarkedObjectsWithUndo(true, false);
    if (deletedCount)
        *deletedCount = deleted;
    if (insertionRange)
        *insertionRange = inserted;
    return removed;
}

void KRWPStorage::pTransferFootnoteTextsFromStorage(const KRWPStorage& source, std::uint32_t location)
{
    KRWPAttributeTable* notes = source.attributeTable(kFootnoteAttachmentTable);
    KRWPStorage* into = mFootnoteStorage.get();
    if (!notes || !into)
        return;
    KRWPStorage* from = source.mFootnoteStorage.get();
    std::uint32_t targetIndex = kNotFoundIndex;
    for (std::uint32_t i = 0; i < notes->Count(); ++i) {
        Object* note = notes->ObjectAtIndex(i);
        if (!isReal(note))
            continue;
        // Footnotes are numbered in text order, so the pasted ones take consecutive numbers.
        targetIndex = targetIndex == kNotFoundIndex ? footnoteIndexForCharIndex(location + notes->OffsetAtIndex(i))
                                                    : targetIndex + 1;
        const Range text = from ? from->calcFootnoteStorageTextRangeForFootnoteIndex(source.footnoteIndexForFootnote(note))
                                : Range{0, 0};
        Ref<KRWPStorage> piece =
            from ? from->subStorage(text, source.mIsInUndo, source.mTrackUsageCounts,
                                    source.mDoNotCopyLayoutsAndSections, source.mSkipObjectNotifications)
                 : KRWPStorage::create(into->stylesheet(), KRWPStorageKindUnclassified);
        const bool wasEmpty = piece->length() == 0;
        if (piece->length() > 1 && piece->characterAtIndex(0) == 0x0006)
            piece->deleteTextInRange({0, 1});
        // Every footnote text closes with U+0006, which is what tells one footnote from the next.
        if (piece->length() == 0 || piece->characterAtIndex(piece->length() - 1) != 0x0006) {
            Ref<KRWPStorage> closing =
                KRWPStorage::create(piece->stylesheet(), KRWPStorageKindUnclassified, QString(QChar(0x0006)));
            piece->insertStorage(closing.get(), piece->length());
        }
        const Range slot = into->calcFootnoteStorageTextRangeForFootnoteIndex(targetIndex);
        if (KRSStyle* style = into->paragraphStyleAtCharIndex(slot.location)) {
            KRWPAttributeTable* paragraphs = piece->createAttributeTable(kParagraphTable);
            const std::uint32_t last = paragraphs->CharacterIndexToEffectiveIndex(piece->length() - 1);
            if (last != kNotFoundIndex)
                paragraphs->ReplaceObjectAtIndex(last, style);
        }
        // The footnote's text comes with the footnote: it is not a change of its own.
        const bool fromTracking = from && from->isTrackingChangesEnabled();
        const bool intoTracking = into->isTrackingChangesEnabled();
        if (from)
            from->setTrackingChangesEnabled(false);
        into->setTrackingChangesEnabled(false);
        const std::uint32_t pieceLength = piece->length();
        into->insertStorage(piece.get(), slot.location);
        into->setTrackingChangesEnabled(intoTracking);
        if (from)
            from->setTrackingChangesEnabled(fromTracking);
        into->processMarkedObjects();
        if (KRWPChangeController* change = into->changeController()) {
            if (wasEmpty)
                KRU_CFAIL("Empty footnote substorage (should at least have a footnote break)");
            Range reported{slot.location, pieceLength - 1};
            if (reported.length > 0 && dynamic_cast<KRWPFootnoteMarkAttachment*>(into->attachmentAtCharIndex(reported.location))) {
                reported.location += 1;
                reported.length -= 1;
                if (reported.length > 0 && QChar(into->characterAtIndex(reported.location)).isSpace()) {
                    reported.location += 1;
                    reported.length -= 1;
                }
            }
            change->didInsertFootnoteStorageWithRange(reported, into->undoGroup());
        }
    }
}

bool KRWPStorage::hasObjectsInTable(std::uint32_t type) const
{
    KRWPAttributeTable* table = attributeTable(type);
    for (std::uint32_t i = 0; table && i < table->Count(); ++i)
        if (isReal(table->ObjectAtIndex(i)))
            return true;
    return false;
}

void KRWPStorage::pTransferDynamicTablesToStorage(KRWPStorage* destination, std::uint32_t destinationIndex,
                                                  Range sourceRange, bool joinMatchingObjects,
                                                  bool maintainTableIdentifiers) const
{
    if (!destination)
        return;
    if (maintainTableIdentifiers)
        destination->setTableIdentifier(mAttributeTableContainer->GetTableIdentifier());
    for (std::uint32_t tableClass = kAnnotationTableClass; tableClass <= kWarningsMarkupTableClass; ++tableClass) {
        for (std::uint32_t i = kStaticTableCount; i < mAttributeTableContainer->SlotCount(); ++i) {
            KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(i);
            if (!table || table->TableClass() != tableClass)
                continue;
            Object* previous = nullptr;
            for (std::uint32_t r = 0; r < table->Count(); ++r) {
                Object* object = table->ObjectAtIndex(r);
                if (!isReal(object) || object == previous)
                    continue;
                previous = object;
                const Range clipped = intersectionRange(table->IndexToCharacterRange(r), sourceRange);
                if (clipped.length == 0)
                    continue;
                Range to{destinationIndex + (clipped.location - sourceRange.location), clipped.length};
                if (auto* change = dynamic_cast<KRWPChange*>(object)) {
                    to = destination->pRangeForTransferredChange(change, to);
                    if (to.location == Range::NotFound || to.length == 0)
                        continue;
                }
                if (maintainTableIdentifiers) {
                    const std::uint32_t identifier = table->Properties().tableIdentifier;
                    if (destination->attributeTableContainer()->TableIndexFromTableIdentifier(identifier)
                        == kNotFoundIndex)
                        destination->createAttributeTableWithTableIdentifier(identifier, tableClass, false);
                }
                if (joinMatchingObjects) {
                    Range existing;
                    const std::uint32_t index = destination->findTableIndexByClass(tableClass, object, &existing);
                    KRWPAttributeTable* holder = index == kNotFoundIndex
                                                   ? nullptr
                                                   : destination->attributeTableContainer()->TableAtIndex(index);
                    if (holder && krwp_kinds::JoinsSplitFields.contains(kDynamicTable, tableClass)
                        && (existing.end() == to.location || to.end() == existing.location)) {
                        Ref<Object> keep = Ref<Object>::retain(object);
                        destination->removeObjectByClass(tableClass, index, existing);
                        destination->addObjectByExistingTableIndex(keep.get(), index, unionRange(existing, to));
                        continue;
                    }
                    destination->addObjectByClass(object, tableClass, to);
                    continue;
                }
                if (KRWPAttributeTable* free = destination->tableWithAvailableRange(to, tableClass))
                    free->SetEffectiveObjectForRange(object, to);
            }
        }
    }
}

Range KRWPStorage::pRangeForTransferredChange(const KRWPChange* change, Range destinationRange) const
{
    if (!change || destinationRange.length == 0)
        return destinationRange;
    const std::uint32_t type = change->blockTableType();
    if (type == kNotFoundIndex)
        return destinationRange;
    KRWPAttributeTable* table = attributeTable(type);
    if (!table)
        return Range::notFound();
    Range run;
    Object* object = table->ObjectAtCharacterIndex(destinationRange.end() - 1, &run);
    if (!isReal(object) || run.length == 0)
        return Range::notFound();
    if (run.end() < destinationRange.end()) {
        KRU_CFAIL("Invalid paragraph end");
        return Range::notFound();
    }
    return {destinationRange.location, std::uint32_t(run.end() - destinationRange.location)};
}

// ---------------------------------------------------------------------------------------------
// Whole copies

Ref<Object> KRWPStorage::copy() const
{
    if (!mStylesheet) {
        KRU_CFAIL("No stylesheet in copyWithZone:");
        return nullptr;
    }
    return copyWithStylesheet(mStylesheet.get());
}

Ref<KRWPStorage> KRWPStorage::copyWithStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap) const
{
    if (!mController)
        KRU_CFAIL("No controller.");
    KRUTextServices* services = mController ? mController->services() : nullptr;
    if (!services)
        KRULog(10, "WARNING: Deep copy storage requires services.");
    return copyWithStylesheet(stylesheet, styleMap, services, services);
}

Ref<KRWPStorage> KRWPStorage::copyWithStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap,
                                                 KRUTextServices* sourceServices,
                                                 KRUTextServices* targetServices) const
{
    Ref<KRWPStorage> copy;
    if (length() > 0) {
        copy = canFastCopy() ? fastCopyWithStylesheet(stylesheet, styleMap)
                             : slowCopyWithStylesheet(stylesheet, sourceServices, targetServices);
        if (!copy)
            return nullptr;
    } else {
        copy = KRWPStorage::create(stylesheet, mWPKind);
        Object* firstLayout = supportsLayoutStyles() ? layoutStyleNoAssertAtCharIndex(0, nullptr) : nullptr;
        pCopyInitialStylesToNewStorage(copy.get(), firstLayout, styleMap);
        copy->mIsSubStorage = false;
    }
    if (copy->isSubStorage()) {
        KRU_CFAIL("storage copy should not be a sub-storage");
        copy->mIsSubStorage = false;
    }
    return copy;
}

Ref<KRWPStorage> KRWPStorage::slowCopyWithStylesheet(KRSStylesheet* stylesheet, KRUTextServices* sourceServices,
                                                     KRUTextServices* targetServices) const
{
    Ref<KRWPStorage> copy = KRWPStorage::create(stylesheet, mWPKind);
    if (!sourceServices || !targetServices)
        return copy;
    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithUniqueName();
    if (!pasteboard) {
        KRU_CFAIL("Couldn't get a new pasteboard");
        return copy;
    }
    Ref<Array> ranges = Array::make({Value::fromRange(range())});
    if (!sourceServices->copyStorage(const_cast<KRWPStorage*>(this), ranges.get(), true, pasteboard.get()))
        KRULog(1, "ERROR: Failed to copy storage for deep copy");
    else if (!targetServices->pasteNativePasteboard(pasteboard.get(), copy.get()))
        KRULog(1, "ERROR: Failed to paste storage for deep copy");
    pasteboard->declareTypes({}, nullptr);
    KRVPasteboardAssistant::forgetPasteboardAssistantForPasteboard(pasteboard.get());
    pasteboard->releaseGlobally();
    return copy;
}

Ref<KRUPointerKeyDictionary> KRWPStorage::mapStorageTextStyles(KRSStylesheet* target, KRUPointerKeyDictionary* map) const
{
    if (!target || !mStylesheet)
        return map ? Ref<KRUPointerKeyDictionary>::retain(map) : KRUPointerKeyDictionary::make();
    Ref<KRUMutableRetainedPointerSet> styles = KRUMutableRetainedPointerSet::make();
    for (const Ref<KRSStyle>& style : mStylesheet->orderedStyles()) {
        if (objectCast<KRWPCharacterStyle>(style.get()) || objectCast<KRWPLayoutStyle>(style.get()))
            styles->addObject(style);
    }
    return KRWPMapStylesFromSet(*target, *styles, map, KRWPStyleMapVariation);
}

bool KRWPStorage::isEquivalentForPasting(const Object* object) const
{
    const auto* other = objectCast<const KRWPStorage>(object);
    return other && isEquivalentForPastingToStorage(other);
}

bool KRWPStorage::isEquivalentForPastingToStorage(const KRWPStorage* other) const
{
    if (!other || mString != other->mString)
        return false;
    static const std::uint32_t types[] = {1, 0, 2, 15, 12, 13, 3, 4, 5, 14, 6};
    constexpr std::uint32_t count = sizeof types / sizeof types[0];
    std::vector<Object*> ours;
    std::vector<Object*> theirs;
    Range ourRun{0, 0};
    Range theirRun{0, 0};
    for (std::uint32_t c = 0; c < length();) {
        if (c >= ourRun.end())
            ours = objectsAtCharacterIndexForAttributeTableTypes(c, &ourRun, types, count);
        if (c >= theirRun.end())
            theirs = other->objectsAtCharacterIndexForAttributeTableTypes(c, &theirRun, types, count);
        ours.resize(kStaticTableCount, nullptr);
        theirs.resize(kStaticTableCount, nullptr);
        for (const std::uint32_t type : types) {
            Object* mine = ours[type];
            if (!isReal(mine))
                continue;
            Object* its = theirs[type];
            if (!(mine == its || (isReal(its) && mine->isEqual(its))))
                return false;
        }
        const std::uint32_t next = std::min(ourRun.end(), theirRun.end());
        c = next > c ? next : c + 1;
    }
    return true;
}

Ref<KRWPStorage> KRWPStorage::copyStorage(KRWPStorage* source, KRSStylesheet* stylesheet, KRWPController* controller,
                                          Range range, KRWPStorageCopyDelegate* delegate)
{
    if (!source)
        return nullptr;
    Ref<KRWPStorage> copy = source->subStorage(range);
    if (stylesheet)
        copy->mStylesheet = Ref<KRSStylesheet>::retain(stylesheet);
    copy->setController(controller);
    if (copy->length() > 0 && KRWPIsBreakCharacter(copy->characterAtIndex(copy->length() - 1)))
        copy->deleteTextInRange({copy->length() - 1, 1});
    if (delegate) {
        for (std::uint32_t t = 0; t < copy->mAttributeTableContainer->SlotCount(); ++t) {
            KRWPAttributeTable* table = copy->mAttributeTableContainer->TableAtIndex(t);
            for (std::uint32_t i = 0; table && i < table->Count(); ++i) {
                Object* object = table->ObjectAtIndex(i);
                if (!isReal(object))
                    continue;
                Ref<Object> replacement = delegate->copyObject(object, table, source, copy.get());
                if (replacement && replacement.get() != object)
                    table->ReplaceObjectAtIndex(i, replacement.get());
            }
        }
    }
    copy->optimize();
    return copy;
}

void KRWPStorage::pCopyInitialStylesToNewStorage(KRWPStorage* newStorage, Object* firstLayoutStyle,
                                                 KRUPointerKeyDictionary* styleMap) const
{
    if (!newStorage)
        return;
    KRWPSection* section = sectionAtSectionIndex(0);
    if (section)
        KRU_CFAIL("Haven't tested copying the initial section");
    Ref<Object> layout = Ref<Object>::retain(firstLayoutStyle);
    Ref<Object> paragraph = Ref<Object>::retain(paragraphStyleAtParIndex(0));
    Ref<KRUPointerKeyDictionary> map = styleMap ? Ref<KRUPointerKeyDictionary>::retain(styleMap) : nullptr;
    if (!map && newStorage->stylesheet() && newStorage->stylesheet() != mStylesheet.get()) {
        Ref<KRUMutableRetainedPointerSet> styles = KRUMutableRetainedPointerSet::make();
        if (layout)
            styles->addObject(layout);
        if (paragraph)
            styles->addObject(paragraph);
        map = KRWPMapStylesFromSet(*newStorage->stylesheet(), *styles, KRUPointerKeyDictionary::make().get(),
                                   KRWPStyleMapVariation);
    }
    if (map) {
        layout = layout ? map->objectForKey(layout.get()) : nullptr;
        paragraph = paragraph ? map->objectForKey(paragraph.get()) : nullptr;
    }
    if (section && newStorage->wpKind() == KRWPStorageKindBody)
        newStorage->createAttributeTable(kSectionTable)->AddObjectForRange(section, {0, 1});
    if (isReal(layout.get()) && newStorage->supportsLayoutStyles())
        newStorage->createAttributeTable(kLayoutStyleTable)->AddObjectForRange(layout.get(), {0, 1});
    if (isReal(paragraph.get()))
        newStorage->createAttributeTable(kParagraphTable)->AddObjectForRange(paragraph.get(), {0, 1});
    newStorage->optimize();
}
