#include "KRSArrayAdditions.h"

#include "KRSInspectable.h"

#include "Array.h"
#include "Dictionary.h"
#include "Null.h"

namespace {

KRSInspectable* inspectable(const Array& objects, std::size_t index)
{
    return dynamic_cast<KRSInspectable*>(objects.objectAtIndex(index).get());
}

} // namespace

void makeObjectsSetValue(const Array& objects, const Ref<Object>& value, const QString& key)
{
    for (std::size_t i = 0; i < objects.count(); ++i) {
        KRSInspectable* object = inspectable(objects, i);
        if (object && object->canMutateProperty(key))
            object->setValue(value, key);
    }
}

void makeObjectsSetValue(const Array& objects, const Ref<Object>& value, const QString& key, const Array& scopes)
{
    for (std::size_t i = 0; i < objects.count(); ++i) {
        Object* scope = i < scopes.count() ? scopes.objectAtIndex(i).get() : nullptr;
        if (isNullObject(scope))
            scope = nullptr;
        KRSInspectable* object = inspectable(objects, i);
        if (object && object->canMutateProperty(key))
            object->setValue(value, key, scope);
    }
}

void makeObjectsSetCopiedValue(const Array& objects, const Ref<Object>& value, const QString& key)
{
    for (std::size_t i = 0; i < objects.count(); ++i) {
        KRSInspectable* object = inspectable(objects, i);
        if (object && object->canMutateProperty(key))
            object->setValue(value ? value->copy() : nullptr, key);
    }
}

void setValuesForProperties(const Array& objects, const Dictionary& values)
{
    for (std::size_t i = 0; i < objects.count(); ++i) {
        if (KRSInspectable* object = inspectable(objects, i))
            object->setValuesForProperties(values);
    }
}
