#pragma once

#include "KRWPAttributeTableChangeData.h"
#include "KRWPParagraphAttribute.h"

#include <memory>

/// A paragraph record inserted into, replaced in or removed from a paragraph-breaking table,
/// with a full copy of the record before the change (its statistics in a block of its own).
class KRWPParagraphChangeData : public KRWPAttributeTableChangeData {
public:
    KRWPParagraphChangeData(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                            const KRWPParagraphAttribute* priorRecord, std::uint32_t updateMode);
    KRWPParagraphChangeData(const KRWPParagraphChangeData& other);
    ~KRWPParagraphChangeData() override;

    const KRWPParagraphAttribute* PriorRecord() const { return m_prior.get(); }
    QString Description() const override;
    void PlayBack(KRWPController* controller) override;
    void PrepareToPlayBack(KRWPController*) override {}

private:
    std::unique_ptr<KRWPParagraphAttribute> m_prior;
};
