#pragma once

#include "KRWPUsageCountedObject.h"

#include "Object.h"

class KRWPStorage;

/// A field over a range of a storage's text (page numbers, dates, bookmarks, merge fields …),
/// held by the field tables. It knows the storage it lies in and says whether text typed at its
/// ends joins it.
class KRWPSmartField : public Object, public KRWPUsageCountedObject {
    TV_OBJECT(KRWPSmartField)
public:
    static Ref<KRWPSmartField> make() { return Ref<KRWPSmartField>::adopt(new KRWPSmartField); }

    KRWPStorage* parentStorage() const { return m_parentStorage; }
    virtual void setParentStorage(KRWPStorage* storage) { m_parentStorage = storage; }
    virtual bool growFromEnd() const { return false; }
    virtual bool growFromBeginning() const { return false; }
    virtual bool preservesCharacterStyle() const { return false; }

protected:
    KRWPSmartField() = default;
    ~KRWPSmartField() override = default;

private:
    KRWPStorage* m_parentStorage = nullptr;
};
