#pragma once

#include "KRWPAttributeTableChangeData.h"

/// An offset delta (the character offsets of a table's records moved from a record on) or a
/// shift of the dynamic tables (a slot inserted or removed at a slot index).
class KRWPIntegerChangeData : public KRWPAttributeTableChangeData {
public:
    KRWPIntegerChangeData(std::uint32_t type, std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                          std::int32_t integer, std::uint32_t updateMode)
        : KRWPAttributeTableChangeData(type, identifier, tableClass, index, updateMode), m_integer(integer)
    {
    }
    KRWPIntegerChangeData(const KRWPIntegerChangeData&) = default;
    ~KRWPIntegerChangeData() override;

    QString Description() const override;
    void SetInteger(std::int32_t value) override { m_integer = value; }
    std::int32_t GetInteger() const override { return m_integer; }
    void PlayBack(KRWPController* controller) override;
    void PrepareToPlayBack(KRWPController*) override {}

private:
    std::int32_t m_integer;
};
