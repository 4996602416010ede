#pragma once

#include "KRWPChangeData.h"

#include <QString>

#include <cstdint>
#include <memory>

class Class;
class KRWPAttribute;
class KRWPParagraphAttribute;
class KRWPStorage;
class Object;

/// One recorded change of a storage, as a value: a handle owning the change data of its kind.
/// Copying a handle clones the change data by its transaction type (the objects are retained
/// again); type 0 and unknown types copy to an empty handle, the unknown ones with the log line
/// "Illegal transaction type: %d". Change data are made without throwing: when that fails the
/// handle stays empty and every operation on it does nothing.
class KRWPUndoTransaction {
public:
    KRWPUndoTransaction() = default;
    /// Takes over change data already made (none gives an empty handle).
    explicit KRWPUndoTransaction(std::unique_ptr<KRWPChangeData> data) : m_data(std::move(data)) {}
    KRWPUndoTransaction(const KRWPUndoTransaction& other);
    KRWPUndoTransaction& operator=(const KRWPUndoTransaction& other);
    KRWPUndoTransaction(KRWPUndoTransaction&&) noexcept = default;
    KRWPUndoTransaction& operator=(KRWPUndoTransaction&&) noexcept = default;
    ~KRWPUndoTransaction();

    /// An offset delta (type 1) or a shift of the dynamic tables (type 4).
    static KRWPUndoTransaction integer(std::uint32_t type, std::uint32_t identifier, std::uint32_t tableClass,
                                       std::uint32_t index, std::int32_t integer, std::uint32_t updateMode);
    static KRWPUndoTransaction object(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                      Object* priorObject, Object* currentObject, std::uint32_t updateMode);
    /// A process-marked-objects request (types 7 and 8), for the objects of a class or all.
    static KRWPUndoTransaction custom(std::uint32_t type, const Class* objectClass = nullptr);
    static KRWPUndoTransaction attribute(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                         const KRWPAttribute* priorRecord, const KRWPAttribute* currentRecord,
                                         std::uint32_t updateMode);
    static KRWPUndoTransaction paragraph(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                                         const KRWPParagraphAttribute* priorRecord, std::uint32_t updateMode);
    /// The replacement of `range` of the storage's text by `newString`, recorded before it happens.
    static KRWPUndoTransaction edit(KRWPStorage* storage, const QString& newString, Range range);

    bool isEmpty() const { return !m_data; }
    KRWPChangeData* ChangeData() const { return m_data.get(); }
    std::uint32_t Type() const { return m_data ? m_data->Type() : kNoTransaction; }
    Object* GetObject() const { return m_data ? m_data->GetObject() : nullptr; }
    Range GetRange() const { return m_data ? m_data->GetRange() : Range::notFound(); }
    std::int32_t GetInteger() const { return m_data ? m_data->GetInteger() : std::int32_t(Range::NotFound); }
    void SetRange(Range range);
    void SetObject(Object* object);
    void SetInteger(std::int32_t value);
    QString Description() const;
    void PrepareToPlayback(KRWPController* controller);
    void PlayBack(KRWPController* controller);

private:
    std::unique_ptr<KRWPChangeData> m_data;
};
