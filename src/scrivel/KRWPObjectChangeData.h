#pragma once

#include "KRWPAttributeTableChangeData.h"

#include "Object.h"

/// An object change of a table (an object set inactive or active again in one of its slots), or
/// an object that plays itself back (`KRWPUndoPlayback`).
class KRWPObjectChangeData : public KRWPAttributeTableChangeData {
public:
    KRWPObjectChangeData(std::uint32_t type, std::uint32_t identifier, std::uint32_t tableClass, std::uint32_t index,
                         Object* object, Object* currentObject, std::uint32_t updateMode)
        : KRWPAttributeTableChangeData(type, identifier, tableClass, index, updateMode),
          m_object(Ref<Object>::retain(object)), m_currentObject(Ref<Object>::retain(currentObject))
    {
    }
    KRWPObjectChangeData(const KRWPObjectChangeData&) = default;
    ~KRWPObjectChangeData() override;

    QString Description() const override;
    void SetObject(Object* object) override;
    Object* GetObject() const override { return m_object.get(); }
    Object* CurrentObject() const { return m_currentObject.get(); }
    void SetCurrentObject(Object* object);
    void PlayBack(KRWPController* controller) override;
    void PrepareToPlayBack(KRWPController* controller) override;

private:
    Ref<Object> m_object;
    Ref<Object> m_currentObject;
};
