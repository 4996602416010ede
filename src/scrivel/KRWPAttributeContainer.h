#pragma once

#include "KRWPAttribute.h"
#include "KRWPAttributeTableProperties.h"
#include "KRWPParagraphAttribute.h"

#include "Object.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Array;
class KRWPStorage;
class KRWPUndoGroupCore;

/// The sorted run records of one table, with the cached indexes that make sequential lookups
/// O(1), the undo group core that hears of every record change, the table's properties and the
/// objects whose life-cycle messages are suspended while they move inside the table.
///
/// Every primitive reports "Bad index." for an index out of range and then leaves the records
/// untouched. Lookups mutate the caches, so one container must not be read from two threads.
class KRWPAttributeContainerBase {
public:
    virtual ~KRWPAttributeContainerBase();

    std::uint32_t Count() const { return std::uint32_t(m_records.size()); }
    bool IndexIsValid(std::uint32_t i) const { return i < m_records.size(); }

    /// The stored object of run i, the null value included; none for a bad index.
    Object* ObjectAtIndex(std::uint32_t i) const;
    std::uint32_t OffsetAtIndex(std::uint32_t i) const;
    const KRWPAttribute* AttributeAtIndex(std::uint32_t i) const;
    KRWPAttribute* AttributeAtIndex(std::uint32_t i);

    void InsertAtIndex(std::uint32_t i, std::unique_ptr<KRWPAttribute> record);
    void SetAtIndex(std::uint32_t i, std::unique_ptr<KRWPAttribute> record);
    void RemoveAtIndex(std::uint32_t i);
    void IncrementOffsetsAtIndex(std::uint32_t i, std::int32_t delta);
    void SetFlagsAndLevel(std::uint32_t i, std::uint32_t flags, std::uint32_t level, bool copy);
    void SetFlagsAndLevelAndBackupBreak(std::uint32_t i, std::uint32_t flags, std::uint32_t level,
                                        std::uint32_t backupBreak, bool copy);
    void SetInactiveDOLCObject(Object* object, bool on, std::uint32_t slot);
    bool IsObjectDOLCInactive(const Object* object) const;
    void AppendUndo(std::uint32_t i, const KRWPAttribute* oldRecord, const KRWPAttribute* newRecord,
                    std::uint32_t updateMode);

    /// The first run whose offset is at least c (`Count` when none), trying the neighbourhood of
    /// the last answer before searching.
    std::uint32_t CharacterIndexToIndex(std::uint32_t c);
    /// The first run at or after `start` whose offset is not below `offset`.
    std::uint32_t LowerBoundSearch(std::uint32_t start, std::uint32_t offset) const;
    std::uint32_t FindIndexMatchingCharacterIndex(std::uint32_t c);
    /// The first of the runs [start, start + count) holding this very object; `hint`, when given,
    /// replaces the cached guess and receives the answer.
    std::uint32_t IndexOfObjectIdenticalTo(const Object* object, std::uint32_t start, std::uint32_t count,
                                           std::uint32_t* hint = nullptr);
    std::uint32_t IndexOfObjectIdenticalTo(const Object* object, std::uint32_t* hint = nullptr)
    {
        return IndexOfObjectIdenticalTo(object, 0, Count(), hint);
    }
    void InvalidateCachedIndex();
    /// Every run's object in order, null values included.
    Ref<Array> GenerateObjectArray() const;
    /// Frees every record and lets go of the inactive objects.
    void Flush();

    KRWPAttributeTableProperties& Properties() { return m_properties; }
    const KRWPAttributeTableProperties& Properties() const { return m_properties; }
    KRWPStorage* Storage() const { return m_storage; }
    void SetStorage(KRWPStorage* storage) { m_storage = storage; }
    KRWPUndoGroupCore* UndoGroupCore() const { return m_undoGroupCore; }
    void SetUndoGroupCore(KRWPUndoGroupCore* core) { m_undoGroupCore = core; }
    bool HoldsParagraphRecords() const { return m_paragraphRecords; }
    std::uint32_t CachedRunIndex() const { return m_cachedRunIndex; }

protected:
    explicit KRWPAttributeContainerBase(bool paragraphRecords) : m_paragraphRecords(paragraphRecords) {}
    KRWPAttributeContainerBase(const KRWPAttributeContainerBase& other);

    std::vector<std::unique_ptr<KRWPAttribute>> m_records;

private:
    std::unique_ptr<KRWPAttribute> copyRecord(const KRWPAttribute& record) const;
    bool checkParagraphIndex(std::uint32_t i) const;

    std::uint32_t m_cachedRunIndex = 0;
    std::uint32_t m_cachedObjectIndex = 0;
    KRWPUndoGroupCore* m_undoGroupCore = nullptr;
    KRWPAttributeTableProperties m_properties;
    KRWPStorage* m_storage = nullptr;
    std::array<Ref<Object>, 4> m_inactiveObjects;
    bool m_paragraphRecords;
};

/// The record container of one table, typed by its record kind.
template <class T>
class KRWPAttributeContainer : public KRWPAttributeContainerBase {
public:
    KRWPAttributeContainer() : KRWPAttributeContainerBase(std::is_same_v<T, KRWPParagraphAttribute>) {}
    KRWPAttributeContainer(const KRWPAttributeContainer& other) : KRWPAttributeContainerBase(other) {}

    const T* TypedAttributeAtIndex(std::uint32_t i) const { return static_cast<const T*>(AttributeAtIndex(i)); }
    T* TypedAttributeAtIndex(std::uint32_t i) { return static_cast<T*>(AttributeAtIndex(i)); }
};
