#include "KRWPAttributeContainer.h"

#include "KRWPUndoGroupCore.h"

#include "KRUAssert.h"

#include "Array.h"

#include <algorithm>

KRWPAttributeContainerBase::~KRWPAttributeContainerBase() = default;

KRWPAttributeContainerBase::KRWPAttributeContainerBase(const KRWPAttributeContainerBase& other)
    : m_undoGroupCore(other.m_undoGroupCore),
      m_properties(other.m_properties),
      m_storage(other.m_storage),
      m_inactiveObjects(other.m_inactiveObjects),
      m_paragraphRecords(other.m_paragraphRecords)
{
    m_records.reserve(other.m_records.size());
    for (const auto& record : other.m_records)
        m_records.push_back(copyRecord(*record));
    m_cachedRunIndex = Count();
}

std::unique_ptr<KRWPAttribute> KRWPAttributeContainerBase::copyRecord(const KRWPAttribute& record) const
{
    if (m_paragraphRecords)
        return std::make_unique<KRWPParagraphAttribute>(static_cast<const KRWPParagraphAttribute&>(record));
    return std::make_unique<KRWPAttribute>(record);
}

Object* KRWPAttributeContainerBase::ObjectAtIndex(std::uint32_t i) const
{
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return nullptr;
    }
    return m_records[i]->object.get();
}

std::uint32_t KRWPAttributeContainerBase::OffsetAtIndex(std::uint32_t i) const
{
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return kNotFoundIndex;
    }
    return m_records[i]->offset;
}

const KRWPAttribute* KRWPAttributeContainerBase::AttributeAtIndex(std::uint32_t i) const
{
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return nullptr;
    }
    return m_records[i].get();
}

KRWPAttribute* KRWPAttributeContainerBase::AttributeAtIndex(std::uint32_t i)
{
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return nullptr;
    }
    return m_records[i].get();
}

void KRWPAttributeContainerBase::InsertAtIndex(std::uint32_t i, std::unique_ptr<KRWPAttribute> record)
{
    if (m_undoGroupCore)
        AppendUndo(i, nullptr, record.get(), kUpdateModeInsert);
    if (i > Count()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    m_records.insert(m_records.begin() + i, std::move(record));
    InvalidateCachedIndex();
}

void KRWPAttributeContainerBase::SetAtIndex(std::uint32_t i, std::unique_ptr<KRWPAttribute> record)
{
    if (m_undoGroupCore && IndexIsValid(i))
        AppendUndo(i, m_records[i].get(), record.get(), kUpdateModeSet);
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return;
    }
    if (m_records[i].get() != record.get())
        m_records[i] = std::move(record);
    InvalidateCachedIndex();
}

void KRWPAttributeContainerBase::RemoveAtIndex(std::uint32_t i)
{
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return;
    }
    if (m_undoGroupCore)
        AppendUndo(i, m_records[i].get(), nullptr, kUpdateModeRemove);
    m_records.erase(m_records.begin() + i);
    InvalidateCachedIndex();
}

void KRWPAttributeContainerBase::IncrementOffsetsAtIndex(std::uint32_t i, std::int32_t delta)
{
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return;
    }
    if (m_undoGroupCore && m_properties.RecordsUndo())
        m_undoGroupCore->AppendOffsetDeltaTransaction(m_storage, m_properties.tableIdentifier,
                                                      m_properties.tableClass, i, delta);
    for (std::size_t k = i; k < m_records.size(); ++k)
        m_records[k]->offset = std::uint32_t(std::int64_t(m_records[k]->offset) + delta);
    InvalidateCachedIndex();
}

bool KRWPAttributeContainerBase::checkParagraphIndex(std::uint32_t i) const
{
    if (!m_paragraphRecords) {
        KRU_CFAIL("Wrong container.");
        return false;
    }
    if (!IndexIsValid(i)) {
        KRU_CFAIL("Bad index.");
        return false;
    }
    return true;
}

void KRWPAttributeContainerBase::SetFlagsAndLevel(std::uint32_t i, std::uint32_t flags, std::uint32_t level, bool copy)
{
    if (!checkParagraphIndex(i))
        return;
    auto* record = static_cast<KRWPParagraphAttribute*>(m_records[i].get());
    if (copy) {
        auto replacement = std::make_unique<KRWPParagraphAttribute>(*record);
        replacement->flags = std::uint16_t(flags);
        replacement->level = level;
        SetAtIndex(i, std::move(replacement));
        return;
    }
    record->flags = std::uint16_t(flags);
    record->level = level;
}

void KRWPAttributeContainerBase::SetFlagsAndLevelAndBackupBreak(std::uint32_t i, std::uint32_t flags,
                                                                std::uint32_t level, std::uint32_t backupBreak,
                                                                bool copy)
{
    if (!checkParagraphIndex(i))
        return;
    auto* record = static_cast<KRWPParagraphAttribute*>(m_records[i].get());
    if (record->flags == std::uint16_t(flags) && record->level == level && record->backupBreak == std::uint16_t(backupBreak))
        return;
    if (copy) {
        auto replacement = std::make_unique<KRWPParagraphAttribute>(*record);
        replacement->flags = std::uint16_t(flags);
        replacement->level = level;
        replacement->backupBreak = std::uint16_t(backupBreak);
        SetAtIndex(i, std::move(replacement));
        return;
    }
    record->flags = std::uint16_t(flags);
    record->level = level;
    record->backupBreak = std::uint16_t(backupBreak);
}

void KRWPAttributeContainerBase::SetInactiveDOLCObject(Object* object, bool on, std::uint32_t slot)
{
    if (slot >= m_inactiveObjects.size()) {
        KRU_CFAIL("Bad index.");
        return;
    }
    if (m_undoGroupCore && m_properties.RecordsUndo())
        m_undoGroupCore->AppendObjectTransaction(m_storage, m_properties.tableIdentifier, m_properties.tableClass,
                                                 slot, object, nullptr,
                                                 on ? kUpdateModeDeactivate : kUpdateModeReactivate);
    if (!on) {
        m_inactiveObjects[slot] = nullptr;
        return;
    }
    if (m_inactiveObjects[slot] || !object) {
        KRU_CFAIL("Cannot set 2 inactive DOLC objects.");
        return;
    }
    m_inactiveObjects[slot] = Ref<Object>::retain(object);
}

bool KRWPAttributeContainerBase::IsObjectDOLCInactive(const Object* object) const
{
    return std::any_of(m_inactiveObjects.begin(), m_inactiveObjects.end(),
                       [object](const Ref<Object>& slot) { return slot.get() == object; });
}

void KRWPAttributeContainerBase::AppendUndo(std::uint32_t i, const KRWPAttribute* oldRecord,
                                            const KRWPAttribute* newRecord, std::uint32_t updateMode)
{
    if (!m_properties.RecordsUndo())
        return;
    if (!m_undoGroupCore) {
        KRU_CFAIL("No undo group core.");
        return;
    }
    if (m_paragraphRecords) {
        m_undoGroupCore->AppendParagraphTransaction(m_properties.tableIdentifier, m_properties.tableClass, i,
                                                    static_cast<const KRWPParagraphAttribute*>(oldRecord), updateMode);
        return;
    }
    m_undoGroupCore->AppendAttributeTransaction(m_properties.tableIdentifier, m_properties.tableClass, i, oldRecord,
                                                newRecord, updateMode);
}

std::uint32_t KRWPAttributeContainerBase::LowerBoundSearch(std::uint32_t start, std::uint32_t offset) const
{
    const auto first = m_records.begin() + std::min<std::size_t>(start, m_records.size());
    const auto found = std::lower_bound(first, m_records.end(), offset,
                                        [](const std::unique_ptr<KRWPAttribute>& record, std::uint32_t value) {
                                            return record->offset < value;
                                        });
    return std::uint32_t(found - m_records.begin());
}

std::uint32_t KRWPAttributeContainerBase::CharacterIndexToIndex(std::uint32_t c)
{
    const std::uint32_t n = Count();
    const std::uint32_t k = m_cachedRunIndex;
    auto offset = [this](std::uint32_t i) { return m_records[i]->offset; };
    if (k < n) {
        if (k > 0 && offset(k - 1) < c && c <= offset(k))
            return k;
        if (k == 0 && c <= offset(0))
            return 0;
        if (k + 1 < n && offset(k) < c && c <= offset(k + 1))
            return m_cachedRunIndex = k + 1;
        if (k + 1 == n && offset(k) < c)
            return m_cachedRunIndex = n;
        if (k >= 2 && offset(k - 2) < c && c <= offset(k - 1))
            return m_cachedRunIndex = k - 1;
        if (k == 1 && c <= offset(0))
            return m_cachedRunIndex = 0;
    }
    const std::uint32_t start = (k < n && offset(k) < c) ? k : 0;
    return m_cachedRunIndex = LowerBoundSearch(start, c);
}

std::uint32_t KRWPAttributeContainerBase::FindIndexMatchingCharacterIndex(std::uint32_t c)
{
    const std::uint32_t n = Count();
    const std::uint32_t k = m_cachedRunIndex;
    if (k < n) {
        if (m_records[k]->offset == c)
            return k;
        if (k + 1 < n && m_records[k + 1]->offset == c)
            return m_cachedRunIndex = k + 1;
        if (k > 0 && m_records[k - 1]->offset == c)
            return m_cachedRunIndex = k - 1;
    }
    const std::uint32_t start = (k < n && m_records[k]->offset < c) ? k : 0;
    const std::uint32_t found = LowerBoundSearch(start, c);
    if (found < n && m_records[found]->offset == c)
        return m_cachedRunIndex = found;
    return kNotFoundIndex;
}

std::uint32_t KRWPAttributeContainerBase::IndexOfObjectIdenticalTo(const Object* object, std::uint32_t start,
                                                                   std::uint32_t count, std::uint32_t* hint)
{
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t(start) + count, m_records.size());
    auto inside = [&](std::int64_t i) { return i >= start && i < std::int64_t(end); };
    auto holds = [&](std::int64_t i) { return m_records[std::size_t(i)]->object.get() == object; };
    auto answer = [&](std::uint32_t i) {
        if (i != kNotFoundIndex)
            m_cachedObjectIndex = i;
        if (hint)
            *hint = i;
        return i;
    };
    const std::int64_t k = hint ? std::int64_t(*hint) : std::int64_t(m_cachedObjectIndex);
    if (inside(k)) {
        for (const std::int64_t step : {0, 1, 2, -1, -2}) {
            if (inside(k + step) && holds(k + step))
                return answer(std::uint32_t(k + step));
        }
    }
    for (std::uint64_t i = start; i < end; ++i) {
        if (holds(std::int64_t(i)))
            return answer(std::uint32_t(i));
    }
    return answer(kNotFoundIndex);
}

void KRWPAttributeContainerBase::InvalidateCachedIndex()
{
    m_cachedRunIndex = std::min(m_cachedRunIndex, Count());
}

Ref<Array> KRWPAttributeContainerBase::GenerateObjectArray() const
{
    std::vector<Ref<Object>> objects;
    objects.reserve(m_records.size());
    for (const auto& record : m_records)
        objects.push_back(record->object);
    return Array::make(std::move(objects));
}

void KRWPAttributeContainerBase::Flush()
{
    m_records.clear();
    m_cachedRunIndex = 0;
    m_cachedObjectIndex = 0;
    for (auto& slot : m_inactiveObjects)
        slot = nullptr;
}
