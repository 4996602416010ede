#include "KRUMethodReplacement.h"

Class::Implementation KRReplaceMethodImplementation(const Class& cls, Selector selector,
                                                    Class::Implementation implementation)
{
    const Class* definer = cls.definingClass(selector);
    if (!definer || !implementation)
        return {};
    return definer->replaceMethod(selector, std::move(implementation));
}

Class::Implementation KRReplaceMethodImplementationWithSelector(const Class& cls, Selector selector,
                                                                Selector replacement)
{
    return KRReplaceMethodImplementationWithSelectorOnClass(cls, selector, cls, replacement);
}

Class::Implementation KRReplaceMethodImplementationWithSelectorOnClass(const Class& cls, Selector selector,
                                                                       const Class& otherClass,
                                                                       Selector otherSelector)
{
    return KRReplaceMethodImplementation(cls, selector, otherClass.implementation(otherSelector));
}
