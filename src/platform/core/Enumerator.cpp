#include "Enumerator.h"

#include "Array.h"

TV_DEFINE_CLASS(Enumerator, Object)

Ref<Array> Enumerator::allObjects()
{
    std::vector<Ref<Object>> objects;
    while (Ref<Object> object = nextObject())
        objects.push_back(std::move(object));
    return Array::make(std::move(objects));
}
