#pragma once

#include "KRWPObjectChangeData.h"

class Class;

/// A request to process the storage's marked objects, all of them or those of one class.
class KRWPCustomChangeData : public KRWPObjectChangeData {
public:
    KRWPCustomChangeData(std::uint32_t type, const Class* objectClass)
        : KRWPObjectChangeData(type, Range::NotFound, 0, Range::NotFound, nullptr, nullptr, 0),
          m_objectClass(objectClass)
    {
    }
    KRWPCustomChangeData(const KRWPCustomChangeData&) = default;
    ~KRWPCustomChangeData() override;

    const Class* ObjectClass() const { return m_objectClass; }
    QString Description() const override;
    void PlayBack(KRWPController* controller) override;
    void PrepareToPlayBack(KRWPController*) override {}

private:
    const Class* m_objectClass;
};
