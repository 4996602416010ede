#pragma once

#include "KRWPAttributeTableTypes.h"

#include "Object.h"
#include "Range.h"

#include <cstdint>
#include <memory>
#include <vector>

class Dictionary;
class KRSStylesheet;
class KRUPointerKeyDictionary;
class KRWPAttributeTable;
class KRWPStorage;
class KRWPUndoGroupCore;
class Set;

/// All attribute tables of one storage: eighteen fixed slots, one per fixed table type, and after
/// them any number of dynamic tables (annotations, tracked changes, warnings), each known by an
/// identifier of at least 19. Tables are made on demand with the class their kind needs; new
/// break markers in inserted text make the tables they need; whole-storage passes (usage counts,
/// document messages, character count, undo group core, notification switch) reach every table.
class KRWPAttributeTableContainer {
public:
    KRWPAttributeTableContainer();
    virtual ~KRWPAttributeTableContainer();
    KRWPAttributeTableContainer(const KRWPAttributeTableContainer&) = delete;
    KRWPAttributeTableContainer& operator=(const KRWPAttributeTableContainer&) = delete;

    KRWPAttributeTable* CreateAttributeTableOfType(std::uint32_t type, KRWPStorage* storage);
    /// The table with the identifier (not-found asks for a new one), made when missing.
    KRWPAttributeTable* CreateAttributeTableWithTableIdentifier(std::uint32_t identifier, KRWPStorage* storage,
                                                                std::uint32_t tableClass, bool inflate);
    KRWPAttributeTable* TableAtIndex(std::uint32_t i) const;
    /// The number of slots, never below 18.
    std::uint32_t TableCount() const;
    std::uint32_t SlotCount() const { return std::uint32_t(m_tables.size()); }
    std::uint32_t FirstTableIndexForClass(std::uint32_t tableClass) const;
    KRWPAttributeTable* FirstTableForClass(std::uint32_t tableClass) const;
    /// The dynamic slots holding tables of the class, ascending; valid until the next such call.
    const std::uint32_t* TableIndexesForClass(std::uint32_t tableClass, std::uint32_t* count);
    const std::uint32_t* TableIndexesForChanges(std::uint32_t* count);
    bool HasNonEmptyChangeTable() const;
    bool HasNonEmptyTableOfClass(std::uint32_t tableClass) const;
    bool HasNonEmptyTableOfType(std::uint32_t type) const;
    std::uint32_t TableIndexFromTableIdentifier(std::uint32_t identifier) const;
    std::uint32_t FindTableIndexByClassContainingObject(std::uint32_t tableClass, const Object* object, Range* range,
                                                        std::uint32_t* objectIndex);
    /// The same, but a table matches only when its first record starting at or after the
    /// character holds the object: the one of several tables whose run of the object starts there.
    std::uint32_t FindTableIndexByClassContainingObjectAtCharIndex(std::uint32_t tableClass, const Object* object,
                                                                   std::uint32_t c, Range* range,
                                                                   std::uint32_t* objectIndex);
    std::uint32_t FindTableIndexByClassOrTypeContainingObject(std::uint32_t tableClass, std::uint32_t type,
                                                              const Object* object, Range* range,
                                                              std::uint32_t* objectIndex);
    const std::uint32_t* TableIndexesFromTableTypes(const std::uint32_t* types, std::uint32_t count) const
    {
        return types;
    }
    const std::uint32_t* AllTableTypes() const { return m_allTableTypes; }
    const std::uint32_t* AllTableIndexes() const { return m_allTableIndexes.data(); }

    std::uint32_t GetTableIdentifier() const { return m_nextTableIdentifier; }
    void SetTableIdentifier(std::uint32_t identifier) { m_nextTableIdentifier = identifier; }
    /// Raises the counter to the highest identifier of a dynamic table (at least 18) and answers it.
    std::uint32_t ResetNextTableIdentiferToLowest();
    /// A fresh identifier: never one a table of this container bears.
    std::uint32_t NextTableIdentifier();

    // Dynamic tables that objects of one class spread over when they overlap.
    KRWPAttributeTable* TableWithAvailableRangeByClass(Range range, std::uint32_t tableClass, KRWPStorage* storage);
    KRWPAttributeTable* AddObjectToRangeByClass(Object* object, Range range, std::uint32_t tableClass,
                                                KRWPStorage* storage);
    KRWPAttributeTable* AddObjectToRangeByTableIndex(Object* object, Range range, std::uint32_t tableIndex);
    void AddOrExpandObjectWithRangeToDynamicTable(Object* object, Range oldRange, Range newRange,
                                                  KRWPAttributeTable* table, std::uint32_t tableClass,
                                                  std::uint32_t objectIndex, KRWPStorage* storage);
    void CollapseTables(const std::vector<std::uint32_t>& indexes, std::uint32_t fromIndex, Range range,
                        KRWPStorage* storage);
    void CollapseChangeTables(Range range, KRWPStorage* storage);
    void CollapseTablesByClassAtIndex(std::uint32_t tableClass, std::uint32_t tableIndex, Range range,
                                      KRWPStorage* storage);
    void RemoveObjectsInRangeByClassByTableIndex(Range range, std::uint32_t tableClass, std::uint32_t tableIndex,
                                                 KRWPStorage* storage);
    void ShiftTablesDown(std::uint32_t tableIndex);
    void ShiftTablesUp(std::uint32_t tableIndex);

    /// Makes the tables that the markers among the new characters need.
    void CreateTablesForMarkersInString(const char16_t* buffer, std::uint32_t length, KRWPStorage* storage);
    void ScanForNewMarkers(Range range, const char16_t* buffer, std::uint32_t length, KRWPStorage* storage);
    /// Copies every non-empty table of the source into the same slot, linked to `storage`.
    void CopyTablesFromStorage(KRWPStorage* source, KRWPStorage* storage);

    /// Destroys the tables without runs; trailing empty slots disappear.
    void Optimize();
    void AdjustUsageCountsByDelta(std::int32_t delta);
    void WillBeAddedToDocument(Object* document, Object* context);
    void WasAddedToDocument(Object* document, Object* context);
    /// Tells the objects of the tables (not the styles, nor the sections, which take their
    /// styles from the stylesheet by identifier) that the storage moves to the stylesheet.
    void AdoptStylesheet(KRSStylesheet* stylesheet, KRUPointerKeyDictionary* styleMap);
    void WillBeRemovedFromDocument(Object* document);
    void WasRemovedFromDocument(Object* document);
    Ref<Set> DocumentObjects(Set* set) const;
    void NotifyAllObjects();
    void SetShouldSkipObjectNotifications(bool flag);
    void SetCharacterCount(std::uint32_t count);
    void SetUndoGroupCore(KRWPUndoGroupCore* core);
    void Flush();
    Object* NullValue() const;

    bool BackupBreakMode() const { return m_backupBreakMode; }
    void SetBackupBreakMode(bool on) { m_backupBreakMode = on; }
    std::uint32_t* ResultBuffer(int which) { return which == 0 ? m_resultBuffer0.data() : m_resultBuffer1.data(); }
    void TableSizeChanged();
    void FlushArrays();

private:
    std::unique_ptr<KRWPAttributeTable> NewAttributeTableFromTableClass(std::uint32_t tableClass, std::uint32_t type,
                                                                        const KRWPAttributeTable* source,
                                                                        KRWPStorage* storage,
                                                                        std::uint32_t identifier) const;
    void PlaceTable(std::uint32_t slot, std::unique_ptr<KRWPAttributeTable> table, KRWPStorage* storage);
    template <class Visit>
    void ForEachDocumentObject(Visit visit) const;

    std::vector<std::unique_ptr<KRWPAttributeTable>> m_tables;
    std::vector<std::uint32_t> m_resultBuffer0;
    std::vector<std::uint32_t> m_resultBuffer1;
    std::vector<std::uint32_t> m_allTableIndexes;
    std::uint32_t m_allTableTypes[kStaticTableCount];
    std::vector<std::uint32_t> m_scratchIndexes;
    std::uint32_t m_nextTableIdentifier = kStaticTableCount;
    bool m_backupBreakMode = false;
    mutable Ref<Object> m_nullValue;
    KRWPUndoGroupCore* m_undoGroupCore = nullptr;
};
