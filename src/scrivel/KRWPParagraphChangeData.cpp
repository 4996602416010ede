#include "KRWPParagraphChangeData.h"

#include "KRWPAttributeTable.h"

#include "Format.h"

KRWPParagraphChangeData::KRWPParagraphChangeData(std::uint32_t identifier, std::uint32_t tableClass,
                                                 std::uint32_t index, const KRWPParagraphAttribute* priorRecord,
                                                 std::uint32_t updateMode)
    : KRWPAttributeTableChangeData(kParagraphTransaction, identifier, tableClass, index, updateMode),
      m_prior(priorRecord ? std::make_unique<KRWPParagraphAttribute>(*priorRecord) : nullptr)
{
}

KRWPParagraphChangeData::KRWPParagraphChangeData(const KRWPParagraphChangeData& other)
    : KRWPAttributeTableChangeData(other),
      m_prior(other.m_prior ? std::make_unique<KRWPParagraphAttribute>(*other.m_prior) : nullptr)
{
}

KRWPParagraphChangeData::~KRWPParagraphChangeData() = default;

QString KRWPParagraphChangeData::Description() const
{
    return formatted("ParagraphAttributeChange: table: %d index: %d UpdateMode: %d", TableIdentifier(), TableIndex(),
                     UpdateModeValue());
}

void KRWPParagraphChangeData::PlayBack(KRWPController* controller)
{
    KRWPAttributeTable* table = FindTable(controller);
    if (!table)
        return;
    PlayBackRecord(table, controller, m_prior.get(), true);
}
