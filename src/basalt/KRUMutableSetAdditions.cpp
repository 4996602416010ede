#include "KRUMutableSetAdditions.h"

#include "Null.h"

void smartAddObject(MutableSet& set, const Ref<Object>& object)
{
    set.addObject(object ? object : Ref<Object>(Null::ref()));
}
