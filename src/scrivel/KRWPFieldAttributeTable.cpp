#include "KRWPFieldAttributeTable.h"

#include "KRWPSmartField.h"
#include "KRWPStorage.h"

#include "KRUAssert.h"

KRWPFieldAttributeTable::~KRWPFieldAttributeTable()
{
    if (Properties().skipObjectNotifications)
        return;
    for (std::uint32_t i = 0; i < Count(); ++i) {
        auto* field = dynamic_cast<KRWPSmartField*>(Attributes().ObjectAtIndex(i));
        if (field && field->parentStorage() == Storage())
            field->setParentStorage(nullptr);
    }
}

void KRWPFieldAttributeTable::DidAddObjectAtCharacterIndex(Object* object, std::uint32_t)
{
    auto* field = dynamic_cast<KRWPSmartField*>(object);
    KRU_CASSERT(field, "KRWPattributeTable::didAddObject: bad smart field.");
    if (field && Storage() && !Storage()->isInUndo())
        field->setParentStorage(Storage());
}

void KRWPFieldAttributeTable::WillRemoveObjectAtIndex(Object* object, std::uint32_t i)
{
    auto* field = dynamic_cast<KRWPSmartField*>(object);
    KRU_CASSERT(field, "-[KRWPAttributeTable willRemoveObject:]: bad smart field.");
    if (!field)
        return;
    if (i + 1 < Count() && Attributes().ObjectAtIndex(i + 1) == object)
        return;
    field->setParentStorage(nullptr);
}

bool KRWPFieldAttributeTable::CaptureRemovedObjectAtIndex(std::uint32_t i) const
{
    if (i == 0)
        return true;
    if (i >= Count())
        return false;
    Object* object = Attributes().ObjectAtIndex(i);
    if (Attributes().ObjectAtIndex(i - 1) == object)
        return false;
    if (i >= 2 && Attributes().ObjectAtIndex(i - 2) == object)
        return false;
    return true;
}
