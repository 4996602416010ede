#include "KRWPAttributeTableContainer.h"

#include "KRWPAttachmentAttributeTable.h"
#include "KRWPAttributeTable.h"
#include "KRWPBackupBreakingAttributeTable.h"
#include "KRWPChangeAttributeTable.h"
#include "KRWPFieldAttributeTable.h"
#include "KRWPParagraphBreakingAttributeTable.h"
#include "KRWPParagraphBreakingChangeAttributeTable.h"
#include "KRWPStorage.h"
#include "KRWPStyleAttributeTable.h"
#include "KRWPUndoGroupCore.h"
#include "KRWPUsageCountedObject.h"

#include "KRUAssert.h"
#include "KRUCountedDocumentObject.h"
#include "KRUDocumentObject.h"

#include "MutableSet.h"
#include "Null.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::uint32_t kMarkerTableTypes[] = {kParagraphTable,         kSectionTable,          kLayoutStyleTable,
                                               kAttachmentTable,        kFootnoteAttachmentTable,
                                               kParagraphBackupTable,   kSectionBackupTable,    kLayoutStyleBackupTable};

template <class T>
std::unique_ptr<KRWPAttributeTable> copyTableAs(const KRWPAttributeTable* source)
{
    if (auto* typed = dynamic_cast<const T*>(source))
        return std::make_unique<T>(*typed);
    return nullptr;
}

} // namespace

KRWPAttributeTableContainer::KRWPAttributeTableContainer()
{
    for (std::uint32_t i = 0; i < kStaticTableCount; ++i)
        m_allTableTypes[i] = i;
    TableSizeChanged();
}

KRWPAttributeTableContainer::~KRWPAttributeTableContainer()
{
    Flush();
}

Object* KRWPAttributeTableContainer::NullValue() const
{
    if (!m_nullValue)
        m_nullValue = Null::ref();
    return m_nullValue.get();
}

std::unique_ptr<KRWPAttributeTable> KRWPAttributeTableContainer::NewAttributeTableFromTableClass(
    std::uint32_t tableClass, std::uint32_t type, const KRWPAttributeTable* source, KRWPStorage* storage,
    std::uint32_t identifier) const
{
    std::unique_ptr<KRWPAttributeTable> table;
    if (source) {
        // The most derived classes first.
        if (!(table = copyTableAs<KRWPBackupBreakingAttributeTable>(source)) &&
            !(table = copyTableAs<KRWPParagraphBreakingAttributeTable>(source)) &&
            !(table = copyTableAs<KRWPFieldAttributeTable>(source)) &&
            !(table = copyTableAs<KRWPChangeAttributeTable>(source)) &&
            !(table = copyTableAs<KRWPParagraphBreakingChangeAttributeTable>(source)) &&
            !(table = copyTableAs<KRWPStyleAttributeTable>(source)))
            table = copyTableAs<KRWPAttachmentAttributeTable>(source);
        if (table)
            table->Properties().tableClass = tableClass;
        return table;
    }
    if (tableClass == kNoTableClass) {
        switch (type) {
        case kParagraphTable: case kSectionTable: case kLayoutStyleTable:
            table = std::make_unique<KRWPParagraphBreakingAttributeTable>(type, identifier, storage);
            break;
        case kCharacterTable: case kGlyphVariantTable: case kMisspellingTable: case kGrammaticalErrorTable:
            table = std::make_unique<KRWPStyleAttributeTable>(type, identifier, storage);
            break;
        case kAttachmentTable: case kFootnoteAttachmentTable:
            table = std::make_unique<KRWPAttachmentAttributeTable>(type, identifier, storage);
            break;
        case kSmartFieldTable: case kBookmarkTable: case kMergeFieldTable: case kCitationTable:
        case kSearchResultTable: case kTOCTable:
            table = std::make_unique<KRWPFieldAttributeTable>(type, identifier, storage);
            break;
        case kParagraphBackupTable: case kSectionBackupTable: case kLayoutStyleBackupTable:
            table = std::make_unique<KRWPBackupBreakingAttributeTable>(type, identifier, storage);
            break;
        default:
            KRU_CASSERT(false, "false");
            std::abort();
        }
    } else if (tableClass == kChangeTrackTableClass || tableClass == kCTDeletionsTableClass ||
               tableClass == kCTInsertionsTableClass) {
        table = std::make_unique<KRWPChangeAttributeTable>(type, identifier, storage);
    } else if (tableClass == kCTParagraphsTableClass) {
        table = std::make_unique<KRWPParagraphBreakingChangeAttributeTable>(type, identifier, storage);
    } else {
        table = std::make_unique<KRWPFieldAttributeTable>(type, identifier, storage);
    }
    table->Properties().tableClass = tableClass;
    return table;
}

KRWPAttributeTable* KRWPAttributeTableContainer::CreateAttributeTableOfType(std::uint32_t type, KRWPStorage* storage)
{
    return CreateAttributeTableWithTableIdentifier(type, storage, kNoTableClass, true);
}

KRWPAttributeTable* KRWPAttributeTableContainer::CreateAttributeTableWithTableIdentifier(std::uint32_t identifier,
                                                                                        KRWPStorage* storage,
                                                                                        std::uint32_t tableClass,
                                                                                        bool inflate)
{
    std::uint32_t slot = kNotFoundIndex;
    if (tableClass == kNoTableClass) {
        KRU_CASSERT(identifier < kStaticTableCount, "Invalid table identifier for static table");
        if (identifier >= kStaticTableCount)
            return nullptr;
        slot = identifier;
    } else {
        if (tableClass == kCTDeletionsTableClass || tableClass == kCTInsertionsTableClass)
            slot = FirstTableIndexForClass(tableClass);
        else if (identifier != kNotFoundIndex)
            slot = TableIndexFromTableIdentifier(identifier);
        if (slot == kNotFoundIndex || !TableAtIndex(slot)) {
            if (identifier == kNotFoundIndex)
                identifier = NextTableIdentifier();
            slot = kNotFoundIndex;
            for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
                if (!m_tables[i]) {
                    slot = i;
                    break;
                }
            }
            if (slot == kNotFoundIndex)
                slot = std::max<std::uint32_t>(kStaticTableCount, SlotCount());
        }
    }
    if (!TableAtIndex(slot)) {
        const std::uint32_t type = slot < kStaticTableCount ? slot : std::uint32_t(kDynamicTable);
        std::unique_ptr<KRWPAttributeTable> table =
            NewAttributeTableFromTableClass(tableClass, type, nullptr, storage, identifier);
        if (!table)
            return nullptr;
        KRWPAttributeTable* made = table.get();
        PlaceTable(slot, std::move(table), storage);
        if (inflate)
            made->InflateTable();
        TableSizeChanged();
    }
    return TableAtIndex(slot);
}

void KRWPAttributeTableContainer::PlaceTable(std::uint32_t slot, std::unique_ptr<KRWPAttributeTable> table,
                                             KRWPStorage* storage)
{
    if (m_tables.size() <= slot)
        m_tables.resize(slot + 1);
    table->Properties().tableIndex = slot;
    if (storage)
        table->Properties().skipObjectNotifications = storage->doesSkipObjectNotifications();
    m_tables[slot] = std::move(table);
}

KRWPAttributeTable* KRWPAttributeTableContainer::TableAtIndex(std::uint32_t i) const
{
    return i < m_tables.size() ? m_tables[i].get() : nullptr;
}

std::uint32_t KRWPAttributeTableContainer::TableCount() const
{
    return std::max<std::uint32_t>(kStaticTableCount, SlotCount());
}

std::uint32_t KRWPAttributeTableContainer::FirstTableIndexForClass(std::uint32_t tableClass) const
{
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i] && m_tables[i]->TableClass() == tableClass)
            return i;
    }
    return kNotFoundIndex;
}

KRWPAttributeTable* KRWPAttributeTableContainer::FirstTableForClass(std::uint32_t tableClass) const
{
    const std::uint32_t i = FirstTableIndexForClass(tableClass);
    return i == kNotFoundIndex ? nullptr : TableAtIndex(i);
}

const std::uint32_t* KRWPAttributeTableContainer::TableIndexesForClass(std::uint32_t tableClass, std::uint32_t* count)
{
    m_scratchIndexes.clear();
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i] && m_tables[i]->TableClass() == tableClass)
            m_scratchIndexes.push_back(i);
    }
    if (count)
        *count = std::uint32_t(m_scratchIndexes.size());
    return m_scratchIndexes.empty() ? nullptr : m_scratchIndexes.data();
}

const std::uint32_t* KRWPAttributeTableContainer::TableIndexesForChanges(std::uint32_t* count)
{
    m_scratchIndexes.clear();
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i] && KRWPIsChangeTrackingTableClass(m_tables[i]->TableClass()))
            m_scratchIndexes.push_back(i);
    }
    if (count)
        *count = std::uint32_t(m_scratchIndexes.size());
    return m_scratchIndexes.empty() ? nullptr : m_scratchIndexes.data();
}

bool KRWPAttributeTableContainer::HasNonEmptyChangeTable() const
{
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i] && KRWPIsChangeTrackingTableClass(m_tables[i]->TableClass()) && m_tables[i]->Count() > 0)
            return true;
    }
    return false;
}

bool KRWPAttributeTableContainer::HasNonEmptyTableOfClass(std::uint32_t tableClass) const
{
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i] && m_tables[i]->TableClass() == tableClass && m_tables[i]->Count() > 0)
            return true;
    }
    return false;
}

bool KRWPAttributeTableContainer::HasNonEmptyTableOfType(std::uint32_t type) const
{
    KRWPAttributeTable* table = type < kStaticTableCount ? TableAtIndex(type) : nullptr;
    return table && table->Count() > 0;
}

std::uint32_t KRWPAttributeTableContainer::TableIndexFromTableIdentifier(std::uint32_t identifier) const
{
    if (identifier < kStaticTableCount)
        return identifier;
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i] && m_tables[i]->Properties().tableIdentifier == identifier)
            return i;
    }
    return kNotFoundIndex;
}

namespace {

/// The first table of the class in which `findRun` names a run, with that run's index and range.
template <class FindRun>
std::uint32_t containerFindTableByClass(KRWPAttributeTableContainer& container, std::uint32_t tableClass,
                                        Range* range, std::uint32_t* objectIndex, const FindRun& findRun)
{
    std::uint32_t count = 0;
    const std::uint32_t* indexes = container.TableIndexesForClass(tableClass, &count);
    const std::vector<std::uint32_t> slotList(indexes, indexes + count);
    for (const std::uint32_t slot : slotList) {
        KRWPAttributeTable* table = container.TableAtIndex(slot);
        const std::uint32_t run = table ? findRun(*table) : kNotFoundIndex;
        if (run == kNotFoundIndex)
            continue;
        if (objectIndex)
            *objectIndex = run;
        if (range)
            *range = table->IndexToCharacterRange(run);
        return slot;
    }
    return kNotFoundIndex;
}

} // namespace

std::uint32_t KRWPAttributeTableContainer::FindTableIndexByClassContainingObject(std::uint32_t tableClass,
                                                                                 const Object* object, Range* range,
                                                                                 std::uint32_t* objectIndex)
{
    return containerFindTableByClass(*this, tableClass, range, objectIndex, [object](KRWPAttributeTable& table) {
        return table.FindIndexOfObject(object);
    });
}

std::uint32_t KRWPAttributeTableContainer::FindTableIndexByClassContainingObjectAtCharIndex(
    std::uint32_t tableClass, const Object* object, std::uint32_t c, Range* range, std::uint32_t* objectIndex)
{
    return containerFindTableByClass(*this, tableClass, range, objectIndex, [object, c](KRWPAttributeTable& table) {
        const std::uint32_t run = table.CharacterIndexToIndex(c);
        return run != kNotFoundIndex && run < table.Count() && table.ObjectAtIndex(run) == object ? run : kNotFoundIndex;
    });
}

std::uint32_t KRWPAttributeTableContainer::FindTableIndexByClassOrTypeContainingObject(std::uint32_t tableClass,
                                                                                       std::uint32_t type,
                                                                                       const Object* object,
                                                                                       Range* range,
                                                                                       std::uint32_t* objectIndex)
{
    std::uint32_t run = kNotFoundIndex;
    std::uint32_t answer = kNotFoundIndex;
    Range found = Range::notFound();
    if (tableClass != kNoTableClass) {
        answer = FindTableIndexByClassContainingObject(tableClass, object, &found, &run);
    } else if (KRWPAttributeTable* table = TableAtIndex(type)) {
        run = table->FindIndexOfObject(object);
        if (run != kNotFoundIndex) {
            answer = type;
            found = table->IndexToCharacterRange(run);
        }
    }
    if (answer == kNotFoundIndex) {
        run = kNotFoundIndex;
        found = Range::notFound();
    }
    if (objectIndex)
        *objectIndex = run;
    if (range)
        *range = found;
    return answer;
}

std::uint32_t KRWPAttributeTableContainer::ResetNextTableIdentiferToLowest()
{
    std::uint32_t highest = kStaticTableCount;
    for (std::uint32_t i = kStaticTableCount; i < m_tables.size(); ++i) {
        if (m_tables[i])
            highest = std::max(highest, m_tables[i]->Properties().tableIdentifier);
    }
    m_nextTableIdentifier = std::max(m_nextTableIdentifier, highest);
    return highest;
}

std::uint32_t KRWPAttributeTableContainer::NextTableIdentifier()
{
    ResetNextTableIdentiferToLowest();
    return ++m_nextTableIdentifier;
}

KRWPAttributeTable* KRWPAttributeTableContainer::TableWithAvailableRangeByClass(Range range, std::uint32_t tableClass,
                                                                                KRWPStorage* storage)
{
    std::uint32_t count = 0;
    const std::uint32_t* indexes = TableIndexesForClass(tableClass, &count);
    const std::vector<std::uint32_t> slotList(indexes, indexes + count);
    for (const std::uint32_t slot : slotList) {
        KRWPAttributeTable* table = TableAtIndex(slot);
        if (!table)
            continue;
        Range run;
        Object* object = table->ObjectAtCharacterIndex(range.location, &run);
        if (!object && run.end() >= range.end())
            return table;
    }
    return CreateAttributeTableWithTableIdentifier(kNotFoundIndex, storage, tableClass, true);
}

KRWPAttributeTable* KRWPAttributeTableContainer::AddObjectToRangeByClass(Object* object, Range range,
                                                                         std::uint32_t tableClass,
                                                                         KRWPStorage* storage)
{
    KRWPAttributeTable* table = TableWithAvailableRangeByClass(range, tableClass, storage);
    if (table)
        table->SetEffectiveObjectForRange(object, range);
    return table;
}

KRWPAttributeTable* KRWPAttributeTableContainer::AddObjectToRangeByTableIndex(Object* object, Range range,
                                                                              std::uint32_t tableIndex)
{
    KRWPAttributeTable* table = TableAtIndex(tableIndex);
    if (table)
        table->SetEffectiveObjectForRange(object, range);
    return table;
}

void KRWPAttributeTableContainer::AddOrExpandObjectWithRangeToDynamicTable(Object* object, Range oldRange,
                                                                           Range newRange, KRWPAttributeTable* table,
                                                                           std::uint32_t tableClass,
                                                                           std::uint32_t objectIndex,
                                                                           KRWPStorage* storage)
{
    Ref<Object> keep = Ref<Object>::retain(object);
    KRWPAttributeTable* chosen = table;
    bool heldUse = false;
    if (!chosen) {
        chosen = TableWithAvailableRangeByClass(newRange, tableClass, storage);
    } else {
        if (oldRange.location == kNotFoundIndex && objectIndex < table->Count())
            oldRange = table->IndexToCharacterRange(objectIndex);
        if (!table->CanExpandObjectRange(objectIndex, oldRange, newRange)) {
            auto* counted = dynamic_cast<KRUCountedDocumentObject*>(object);
            if (table->Properties().ManagesUsageCounts() && storage && storage->doesTrackUsageCounts() && counted) {
                counted->incrementUsageCount();
                heldUse = true;
            }
            table->RemoveObjectsForRange(oldRange);
            chosen = TableWithAvailableRangeByClass(newRange, tableClass, storage);
        }
    }
    if (chosen)
        chosen->SetEffectiveObjectForRange(object, newRange);
    if (heldUse)
        dynamic_cast<KRUCountedDocumentObject*>(object)->decrementUsageCount();
}

void KRWPAttributeTableContainer::CollapseTables(const std::vector<std::uint32_t>& indexes, std::uint32_t fromIndex,
                                                 Range range, KRWPStorage*)
{
    for (std::size_t k = 0; k + 1 < indexes.size(); ++k) {
        const std::uint32_t earlierIndex = indexes[k];
        const std::uint32_t laterIndex = indexes[k + 1];
        if (laterIndex <= fromIndex)
            continue;
        KRWPAttributeTable* earlier = TableAtIndex(earlierIndex);
        KRWPAttributeTable* later = TableAtIndex(laterIndex);
        if (!earlier || !later)
            continue;
        Range run;
        Object* object = later->ObjectAtCharacterIndex(range.location, &run);
        if (!object)
            continue;
        Range empty;
        Object* inEarlier = earlier->ObjectAtCharacterIndex(run.location, &empty);
        if (inEarlier || empty.end() < run.end())
            continue;
        Ref<Object> keep = Ref<Object>::retain(object);
        later->RemoveObjectsForRange(run);
        earlier->SetEffectiveObjectForRange(keep.get(), run);
    }
    for (std::size_t k = indexes.size(); k > 0; --k) {
        KRWPAttributeTable* table = TableAtIndex(indexes[k - 1]);
        if (table && table->Count() == 0)
            ShiftTablesDown(indexes[k - 1]);
    }
}

void KRWPAttributeTableContainer::CollapseChangeTables(Range range, KRWPStorage* storage)
{
    for (std::uint32_t tableClass = kChangeTrackTableClass; tableClass <= kCTInsertionsTableClass; ++tableClass) {
        std::uint32_t count = 0;
        const std::uint32_t* indexes = TableIndexesForClass(tableClass, &count);
        if (count == 0)
            continue;
        const std::vector<std::uint32_t> list(indexes, indexes + count);
        CollapseTables(list, list.front(), range, storage);
    }
}

void KRWPAttributeTableContainer::CollapseTablesByClassAtIndex(std::uint32_t tableClass, std::uint32_t tableIndex,
                                                               Range range, KRWPStorage* storage)
{
    std::uint32_t count = 0;
    const std::uint32_t* indexes = TableIndexesForClass(tableClass, &count);
    const std::vector<std::uint32_t> list(indexes, indexes + count);
    CollapseTables(list, tableIndex, range, storage);
}

void KRWPAttributeTableContainer::RemoveObjectsInRangeByClassByTableIndex(Range range, std::uint32_t tableClass,
                                                                          std::uint32_t tableIndex,
                                                                          KRWPStorage* storage)
{
    if (KRWPAttributeTable* table = TableAtIndex(tableIndex))
        table->RemoveObjectsForRange(range);
    CollapseTablesByClassAtIndex(tableClass, tableIndex, range, storage);
}

void KRWPAttributeTableContainer::ShiftTablesDown(std::uint32_t tableIndex)
{
    if (tableIndex >= m_tables.size())
        return;
    // The slot index is recorded, not the table's identifier: undo inserts a slot at that index.
    if (m_undoGroupCore)
        m_undoGroupCore->AppendShiftTablesTransaction(tableIndex, kUpdateModeRemove);
    std::unique_ptr<KRWPAttributeTable> doomed = std::move(m_tables[tableIndex]);
    m_tables.erase(m_tables.begin() + tableIndex);
    for (std::uint32_t i = tableIndex; i < m_tables.size(); ++i) {
        if (m_tables[i])
            m_tables[i]->Properties().tableIndex = i;
    }
    doomed.reset();
    TableSizeChanged();
}

void KRWPAttributeTableContainer::ShiftTablesUp(std::uint32_t tableIndex)
{
    if (tableIndex > m_tables.size())
        return;
    if (m_undoGroupCore)
        m_undoGroupCore->AppendShiftTablesTransaction(tableIndex, kUpdateModeInsert);
    m_tables.insert(m_tables.begin() + tableIndex, nullptr);
    for (std::uint32_t i = tableIndex; i < m_tables.size(); ++i) {
        if (m_tables[i])
            m_tables[i]->Properties().tableIndex = i;
    }
    TableSizeChanged();
}

void KRWPAttributeTableContainer::CreateTablesForMarkersInString(const char16_t* buffer, std::uint32_t length,
                                                                 KRWPStorage* storage)
{
    auto allExist = [this] {
        return std::all_of(std::begin(kMarkerTableTypes), std::end(kMarkerTableTypes),
                           [this](std::uint32_t type) { return TableAtIndex(type) != nullptr; });
    };
    auto ensure = [&](std::uint32_t type) {
        if (!TableAtIndex(type))
            CreateAttributeTableOfType(type, storage);
    };
    for (std::uint32_t i = 0; i < length && buffer; ++i) {
        if (allExist())
            return;
        const char16_t c = buffer[i];
        if (KRWPIsBreakCharacter(c)) {
            if (c == 0x04) {
                ensure(kSectionTable);
                ensure(kLayoutStyleTable);
            } else if (c == 0x07) {
                ensure(kLayoutStyleTable);
            }
            ensure(kParagraphTable);
        } else if (c == 0xFFFC) {
            ensure(kAttachmentTable);
        } else if (c == 0x0E) {
            ensure(kFootnoteAttachmentTable);
        } else if (c == 0x0F || c == 0x10 || c == 0x11) {
            ensure(kParagraphBackupTable);
            ensure(kSectionBackupTable);
            ensure(kLayoutStyleBackupTable);
        }
    }
}

void KRWPAttributeTableContainer::ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t length,
                                                    KRWPStorage* storage)
{
    if (length == 0)
        return;
    CreateTablesForMarkersInString(buffer, length, storage);
    for (const std::uint32_t type : kMarkerTableTypes) {
        if (KRWPAttributeTable* table = TableAtIndex(type))
            table->ScanForNewMarkers(range, buffer, length);
    }
}

void KRWPAttributeTableContainer::CopyTablesFromStorage(KRWPStorage* source, KRWPStorage* storage)
{
    Flush();
    KRWPAttributeTableContainer* sourceTables = source ? source->attributeTableContainer() : nullptr;
    if (!sourceTables)
        return;
    const std::uint32_t count = sourceTables->SlotCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        KRWPAttributeTable* table = sourceTables->TableAtIndex(i);
        if (!table || table->Count() == 0) {
            m_tables.push_back(nullptr);
            continue;
        }
        std::unique_ptr<KRWPAttributeTable> copy = NewAttributeTableFromTableClass(
            table->TableClass(), table->Properties().type, table, source, table->Properties().tableIdentifier);
        if (copy) {
            // The copy belongs to the new storage: the source may go first.
            copy->Attributes().SetStorage(storage);
            copy->SetAttributeTableContainer(nullptr);
            copy->Properties().tableIndex = i;
        }
        m_tables.push_back(std::move(copy));
    }
    if (count > 0)
        TableSizeChanged();
}

void KRWPAttributeTableContainer::Optimize()
{
    for (std::size_t i = m_tables.size(); i > 0; --i) {
        auto& slot = m_tables[i - 1];
        if (slot && slot->Count() == 0)
            slot.reset();
        if (!slot && i == m_tables.size())
            m_tables.pop_back();
    }
    TableSizeChanged();
}

void KRWPAttributeTableContainer::AdjustUsageCountsByDelta(std::int32_t delta)
{
    for (auto& table : m_tables) {
        if (!table)
            continue;
        for (std::uint32_t i = 0; i < table->Count(); ++i)
            table->AdjustUsageCount(i, delta);
    }
}

template <class Visit>
void KRWPAttributeTableContainer::ForEachDocumentObject(Visit visit) const
{
    for (const auto& table : m_tables) {
        if (!table || table->Properties().HoldsStyles())
            continue;
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            Object* object = table->Attributes().ObjectAtIndex(i);
            if (KRWPAttributeTable::IsRealObject(object))
                visit(object);
        }
    }
}

void KRWPAttributeTableContainer::WillBeAddedToDocument(Object* document, Object* context)
{
    ForEachDocumentObject([&](Object* object) {
        if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
            documentObject->willBeAddedToDocument(document, context);
    });
}

void KRWPAttributeTableContainer::WasAddedToDocument(Object* document, Object* context)
{
    ForEachDocumentObject([&](Object* object) {
        if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
            documentObject->wasAddedToDocument(document, context);
    });
}

void KRWPAttributeTableContainer::AdoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap)
{
    for (std::uint32_t slot = 0; slot < m_tables.size(); ++slot) {
        const auto& table = m_tables[slot];
        if (!table || slot == kSectionTable || table->Properties().HoldsStyles())
            continue;
        for (std::uint32_t i = 0; i < table->Count(); ++i) {
            if (auto* object = dynamic_cast<KRWPUsageCountedObject*>(table->Attributes().ObjectAtIndex(i)))
                object->adoptStylesheet(stylesheet, styleMap);
        }
    }
}

void KRWPAttributeTableContainer::WillBeRemovedFromDocument(Object* document)
{
    ForEachDocumentObject([&](Object* object) {
        if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
            documentObject->willBeRemovedFromDocument(document);
    });
}

void KRWPAttributeTableContainer::WasRemovedFromDocument(Object* document)
{
    ForEachDocumentObject([&](Object* object) {
        if (auto* documentObject = dynamic_cast<KRUDocumentObject*>(object))
            documentObject->wasRemovedFromDocument(document);
    });
}

Ref<Set> KRWPAttributeTableContainer::DocumentObjects(Set* set) const
{
    Ref<MutableSet> objects = set ? objectCast<MutableSet>(Ref<Set>::retain(set)) : nullptr;
    ForEachDocumentObject([&](Object* object) {
        if (!objects)
            objects = MutableSet::make();
        objects->addObject(Ref<Object>::retain(object));
    });
    return objects;
}

void KRWPAttributeTableContainer::NotifyAllObjects()
{
    for (auto& table : m_tables) {
        if (table)
            table->NotifyAllObjects();
    }
}

void KRWPAttributeTableContainer::SetShouldSkipObjectNotifications(bool flag)
{
    for (auto& table : m_tables) {
        if (table)
            table->Properties().skipObjectNotifications = flag;
    }
}

void KRWPAttributeTableContainer::SetCharacterCount(std::uint32_t count)
{
    for (auto& table : m_tables) {
        if (table)
            table->SetCharacterCount(count);
    }
}

void KRWPAttributeTableContainer::SetUndoGroupCore(KRWPUndoGroupCore* core)
{
    m_undoGroupCore = core;
    for (auto& table : m_tables) {
        if (table)
            table->SetUndoGroupCore(core);
    }
}

void KRWPAttributeTableContainer::Flush()
{
    // Tables go one by one, so a table's objects may still ask the container while it goes.
    while (!m_tables.empty()) {
        std::unique_ptr<KRWPAttributeTable> table = std::move(m_tables.back());
        m_tables.pop_back();
        table.reset();
    }
    TableSizeChanged();
}

void KRWPAttributeTableContainer::TableSizeChanged()
{
    const std::size_t size = std::max<std::size_t>(kStaticTableCount, m_tables.size());
    if (!m_allTableIndexes.empty() && m_allTableIndexes.size() == size)
        return;
    m_resultBuffer0.assign(size, 0);
    m_resultBuffer1.assign(size, 0);
    m_allTableIndexes.resize(size);
    for (std::size_t i = 0; i < size; ++i)
        m_allTableIndexes[i] = std::uint32_t(i);
}

void KRWPAttributeTableContainer::FlushArrays()
{
    m_resultBuffer0.clear();
    m_resultBuffer1.clear();
    m_allTableIndexes.clear();
}
