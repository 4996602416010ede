#include "QPClassAdditions.h"

bool overridesClassMethod(const Class& cls, Selector selector)
{
    const Class* superclass = cls.superclass();
    const Class* own = cls.definingClass(selector);
    if (!superclass)
        return own != nullptr;
    return own != superclass->definingClass(selector);
}
