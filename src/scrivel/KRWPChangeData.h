#pragma once

#include "Range.h"

#include <QString>

#include <cstdint>

class KRWPController;
class Object;

/// The kinds of undo transaction: what one recorded change did.
enum TransactionType : std::uint32_t {
    kNoTransaction = 0,
    kOffsetDeltaTransaction = 1,
    kObjectTransaction = 2,
    kEditTransaction = 3,
    kShiftTablesTransaction = 4,
    kAttributeTransaction = 5,
    kParagraphTransaction = 6,
    kProcessMarkedObjectsTransaction = 7,
    kProcessMarkedObjectsWithSectionsTransaction = 8,
};

/// What one undo transaction recorded, and how to play it back: the inverse of the change,
/// performed through the storage's low-level mutators, which record their own transactions into
/// the group open at that moment (the redo group while undoing). Each object belongs to exactly
/// one transaction handle.
///
/// The accessors that a kind has no field for report "Not implemented in base class." and answer
/// not-found (the table class and update mode 0, the range (not-found, 0)); `GetObject` answers
/// none without a report.
class KRWPChangeData {
public:
    explicit KRWPChangeData(std::uint32_t type) : m_type(type) {}
    virtual ~KRWPChangeData();
    KRWPChangeData& operator=(const KRWPChangeData&) = delete;

    std::uint32_t Type() const { return m_type; }
    virtual QString Description() const = 0;
    virtual std::uint32_t TableIndex() const;
    virtual std::uint32_t TableIdentifier() const;
    virtual std::uint32_t TableClass() const;
    virtual std::uint32_t UpdateModeValue() const;
    virtual void SetRange(Range range);
    virtual Range GetRange() const;
    /// Retains the new object before letting the old one go; the same object changes nothing.
    virtual void SetObject(Object* object);
    virtual Object* GetObject() const { return nullptr; }
    virtual void SetInteger(std::int32_t value);
    virtual std::int32_t GetInteger() const;
    virtual void PlayBack(KRWPController* controller) = 0;
    /// Warns the objects that the playback will bring back or take away; run for every
    /// transaction of a group before any is played back.
    virtual void PrepareToPlayBack(KRWPController* controller) = 0;

protected:
    KRWPChangeData(const KRWPChangeData&) = default;

private:
    std::uint32_t m_type;
};
