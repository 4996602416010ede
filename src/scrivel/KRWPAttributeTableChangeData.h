#pragma once

#include "KRWPAttributeTableTypes.h"
#include "KRWPChangeData.h"

class KRWPAttribute;
class KRWPAttributeTable;
class KRWPStorage;

/// The base of the change data that address one attribute table: its identifier and class, the
/// record index and what the recorded operation did to the record (`UpdateMode`).
class KRWPAttributeTableChangeData : public KRWPChangeData {
public:
    KRWPAttributeTableChangeData(std::uint32_t type, std::uint32_t identifier, std::uint32_t tableClass,
                                 std::uint32_t index, std::uint32_t updateMode)
        : KRWPChangeData(type), m_tableClass(tableClass), m_index(index), m_updateMode(updateMode),
          m_tableIdentifier(identifier)
    {
    }
    KRWPAttributeTableChangeData(const KRWPAttributeTableChangeData&) = default;
    ~KRWPAttributeTableChangeData() override;

    std::uint32_t TableIndex() const override { return m_index; }
    std::uint32_t TableIdentifier() const override { return m_tableIdentifier; }
    std::uint32_t TableClass() const override { return m_tableClass; }
    std::uint32_t UpdateModeValue() const override { return m_updateMode; }

protected:
    /// The recorded table of the controller's storage, made when missing (not inflated).
    KRWPAttributeTable* FindTable(KRWPController* controller) const;
    /// Adds the character range of the run at the recorded index to the controller's edit range
    /// and lets the table note it as touched by undo.
    void AddToEditRange(KRWPAttributeTable* table, KRWPController* controller) const;
    /// Undoes the recorded change of the run at the recorded index: mode 0 removes the run,
    /// 1 puts a record made from `prior` back in its place (keeping the prior record's paragraph
    /// fields when asked), 2 inserts one; the run's range joins the edit range each time.
    void PlayBackRecord(KRWPAttributeTable* table, KRWPController* controller, const KRWPAttribute* prior,
                        bool keepFields) const;

private:
    std::uint32_t m_tableClass;
    std::uint32_t m_index;
    std::uint32_t m_updateMode;
    std::uint32_t m_tableIdentifier;
};
