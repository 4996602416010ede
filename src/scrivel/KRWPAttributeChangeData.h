#pragma once

#include "KRWPAttribute.h"
#include "KRWPAttributeTableChangeData.h"

/// A run record inserted into, replaced in or removed from a table: the record before the change
/// (what playback puts back) and the record after it.
class KRWPAttributeChangeData : public KRWPAttributeTableChangeData {
public:
    KRWPAttributeChangeData(std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                            const KRWPAttribute* priorRecord, const KRWPAttribute* currentRecord,
                            std::uint32_t updateMode);
    KRWPAttributeChangeData(const KRWPAttributeChangeData&) = default;
    ~KRWPAttributeChangeData() override;

    const KRWPAttribute& PriorRecord() const { return m_prior; }
    const KRWPAttribute& CurrentRecord() const { return m_current; }
    QString Description() const override;
    void PlayBack(KRWPController* controller) override;
    void PrepareToPlayBack(KRWPController* controller) override;

private:
    KRWPAttribute m_prior{0, nullptr};
    KRWPAttribute m_current{0, nullptr};
};

/// The label of an update mode in descriptions: "Adding", "Updating", "Deleting", else "".
QString KRWPUpdateModeLabel(std::uint32_t updateMode);
/// Tells the objects that playback of a record change will remove (`current`) and bring back
/// (`prior`), as far as they listen for it.
void KRWPPrepareObjectsForPlayback(KRWPController* controller, std::uint32_t updateMode, Object* prior,
                                   Object* current);
