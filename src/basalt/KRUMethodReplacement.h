#pragma once

// Replacing a method's implementation at run time, for every instance of a class at once. The
// method is looked up as a message would find it, so replacing an inherited method changes the
// class that defines it and all of its subclasses. Meant for start-up, before other threads run.

#include "Object.h"

/// Puts the implementation in place of the class's method for the selector and answers the one
/// it replaced; answers an empty implementation, changing nothing, when the class has no such
/// method.
Class::Implementation KRReplaceMethodImplementation(const Class& cls, Selector selector,
                                                    Class::Implementation implementation);
/// The same, the new implementation being the class's own for the replacement selector; nothing
/// changes when the class has no method for either selector.
Class::Implementation KRReplaceMethodImplementationWithSelector(const Class& cls, Selector selector,
                                                                Selector replacement);
/// The same, the new implementation being the other class's for the other selector.
Class::Implementation KRReplaceMethodImplementationWithSelectorOnClass(const Class& cls, Selector selector,
                                                                       const Class& otherClass,
                                                                       Selector otherSelector);
