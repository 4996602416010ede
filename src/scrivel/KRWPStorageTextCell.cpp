// The exchange of content between a storage and the compact text of a cell: deflating packs the
// characters and the runs of every table a cell may hold into the cell's block; inflating
// unpacks them into the storage's tables.

#include "KRWPStorage.h"

#include "KRWPAttachment.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPChange.h"
#include "KRWPParagraphStyle.h"
#include "KRWPSmartField.h"
#include "KRWPTextCell.h"

#include "KRSStyle.h"
#include "KRSStylesheet.h"

#include "KRUAssert.h"
#include "KRUCountedDocumentObject.h"

#include <vector>

namespace {

/// Sections, layout styles, the table of contents, footnote references and the backups of
/// sections and layouts never go into a cell.
bool isKeptOutOfCells(std::uint32_t type)
{
    return type >= kSectionTable && type <= kLayoutStyleBackupTable;
}

std::uint32_t kindOfTable(const KRWPAttributeTable& table, std::uint32_t slot)
{
    if (slot < kStaticTableCount)
        return slot;
    return kDynamicTable + table.TableClass();
}

void setParentStorageOf(Object* object, KRWPStorage* storage)
{
    if (auto* attachment = dynamic_cast<KRWPAttachment*>(object))
        attachment->setParentStorage(storage);
    else if (auto* field = dynamic_cast<KRWPSmartField*>(object))
        field->setParentStorage(storage);
    else if (auto* change = dynamic_cast<KRWPChange*>(object))
        change->setParentStorage(storage);
}

} // namespace

void KRWPStorage::deflateToWPTextCell(KRWPTextCell* cell) const
{
    deflateTables(mAttributeTableContainer.get(), mString, cell);
}

void KRWPStorage::deflateTables(KRWPAttributeTableContainer* container, const QString& string, KRWPTextCell* cell)
{
    if (!cell)
        return;
    cell->freeData();
    const std::uint32_t characterCount = string.isEmpty() ? 0 : std::uint32_t(string.size()) - 1;
    if (characterCount == 0 || !container) {
        cell->clearIsInflated();
        return;
    }
    std::vector<KRWPTextCellAttribute> records;

    bool hasChangeTables = false;
    for (std::uint32_t slot = kStaticTableCount; slot < container->TableCount(); ++slot) {
        const KRWPAttributeTable* table = container->TableAtIndex(slot);
        if (table && table->Count() > 0 && KRWPIsChangeTrackingTableClass(table->TableClass()))
            hasChangeTables = true;
    }

    if (KRWPAttributeTable* paragraphs = container->TableAtIndex(kParagraphTable)) {
        const std::uint32_t count = paragraphs->Count();
        const bool single = count == 1;
        const bool plainSingle = single && paragraphs->LevelAtIndex(0) == 0 && (paragraphs->FlagsAtIndex(0) & 0x0F) == 0;
        if (!plainSingle || hasChangeTables) {
            for (std::uint32_t i = 0; i < count; ++i) {
                KRWPTextCellAttribute record;
                record.tableIdentifier = 0;
                record.kind = kParagraphTable;
                record.levelAndFlags =
                    KRWPTextCellAttribute::packLevelAndFlags(paragraphs->LevelAtIndex(i), paragraphs->FlagsAtIndex(i));
                record.offset = paragraphs->OffsetAtIndex(i);
                record.object = paragraphs->ObjectAtIndex(i);
                records.push_back(record);
            }
        }
    }

    for (std::uint32_t slot = 1; slot < container->TableCount(); ++slot) {
        KRWPAttributeTable* table = container->TableAtIndex(slot);
        if (!table || isKeptOutOfCells(slot))
            continue;
        const std::uint32_t kind = kindOfTable(*table, slot);
        const std::uint32_t identifier = slot < kStaticTableCount ? slot : table->Properties().tableIdentifier;
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            KRWPTextCellAttribute record;
            record.tableIdentifier = std::uint16_t(identifier);
            record.kind = std::uint8_t(kind);
            if (kind == kParagraphBackupTable)
                record.levelAndFlags =
                    KRWPTextCellAttribute::packLevelAndFlags(table->LevelAtIndex(i), table->FlagsAtIndex(i));
            record.offset = table->OffsetAtIndex(i);
            record.object = table->ObjectAtIndex(i);
            records.push_back(record);
        }
    }

    for (KRWPTextCellAttribute& record : records) {
        if (!record.object)
            continue;
        record.object->retain();
        // The cell holds one use of each paragraph style (and held-back paragraph style).
        if (record.kind == kParagraphTable || record.kind == kParagraphBackupTable) {
            if (auto* counted = dynamic_cast<KRUCountedDocumentObject*>(record.object))
                counted->incrementUsageCount();
        }
        // Nothing in a cell has a storage: the cell's objects are detached until the next
        // inflation gives them one again.
        if (krwp_cellkinds::AttributeTableKindTracksParentStorage(record.kind))
            setParentStorageOf(record.object, nullptr);
    }
    const std::vector<char16_t> characters(reinterpret_cast<const char16_t*>(string.utf16()),
                                           reinterpret_cast<const char16_t*>(string.utf16()) + characterCount);
    cell->setContents(characters.data(), characterCount, records);
    cell->clearIsInflated();
}

void KRWPStorage::inflateTables(KRWPAttributeTableContainer* container, KRWPStorage* storage,
                                const KRWPTextCell* cell)
{
    if (!container || !cell)
        return;
    for (std::uint32_t i = 0; i < cell->attributeCount(); ++i) {
        const KRWPTextCellAttribute& record = cell->attributeAtIndex(i);
        const std::uint32_t tableClass = record.kind >= kDynamicTable ? record.kind - kDynamicTable : kNoTableClass;
        KRWPAttributeTable* table =
            container->CreateAttributeTableWithTableIdentifier(record.tableIdentifier, storage, tableClass, false);
        if (!table)
            continue;
        Object* object = record.object ? record.object : table->NullValue();
        const std::uint32_t at = table->Count();
        table->InsertObjectAndOffsetAtIndex(object, record.offset, at);
        if (record.kind == kParagraphTable)
            table->SetFlagsAndLevelAndBackupBreak(at, record.flags(), record.level(), 0, false);
        else if (record.kind == kParagraphBackupTable)
            table->SetFlagsAndLevelAndBackupBreak(at, record.flags(), record.level(), 0x000A, false);
        else if (storage && krwp_cellkinds::AttributeTableKindTracksParentStorage(record.kind))
            setParentStorageOf(record.object, storage);
    }
    container->ResetNextTableIdentiferToLowest();
}

void KRWPStorage::inflateFromWPTextCell(KRWPTextCell* cell, KRSStyle* paragraphStyle)
{
    if (!cell)
        return;
    cell->setIsInflated();
    const bool wasTracking = setTrackingChangesEnabled(false);
    KRSStyle* style = paragraphStyle;
    if (!style && mStylesheet)
        style = mStylesheet->styleWithIdentifier(KRWPParagraphStyle::defaultStyleIdentifier());
    replaceContentWithCharacters(cell->textPtr(), cell->characterCount());
    inflateTables(mAttributeTableContainer.get(), this, cell);
    KRWPAttributeTable* paragraphs = createAttributeTable(kParagraphTable);
    if (paragraphs && paragraphs->Count() == 0 && style)
        paragraphs->InsertObjectAndOffsetAtIndex(style, 0, 0);
    // What comes from a cell is known to the document already.
    forgetMarkedObjects();
    setTrackingChangesEnabled(wasTracking);
}

void KRWPStorage::replaceContentWithCharacters(const char16_t* characters, std::uint32_t length)
{
    QString string;
    if (characters && length)
        string = QString::fromUtf16(characters, qsizetype(length));
    string.append(QChar(0));
    if (mAttributeTableContainer) {
        for (std::uint32_t slot = 0; slot < mAttributeTableContainer->TableCount(); ++slot)
            if (KRWPAttributeTable* table = mAttributeTableContainer->TableAtIndex(slot))
                table->Flush();
    }
    mString = string;
    if (mAttributeTableContainer)
        mAttributeTableContainer->Optimize();
}
