#pragma once

// The main program's additions to arrays: a selector applied to every element, case-blind
// string search, the first element of a class, and equivalence for theme switching.

#include "Class.h"
#include "Object.h"

#include <QString>

class Array;
class MutableArray;

/// An object whose equivalence for theme switching is looser than equality.
class RZThemeSwitchingEquivalent {
public:
    virtual ~RZThemeSwitchingEquivalent() = default;
    virtual bool isEquivalentForThemeSwitching(const Object* other) const = 0;
};

/// Each element's answer to the selector, in order; a nil answer is the null object, so the
/// result has one entry per element.
Ref<MutableArray> resultsOfApplyingSelector(const Array& array, Selector selector);
Ref<MutableArray> resultsOfApplyingSelector(const Array& array, Selector selector, const Ref<Object>& object);
Ref<MutableArray> resultsOfApplyingSelector(const Array& array, Selector selector, const Ref<Object>& first,
                                            const Ref<Object>& second);
/// The common worker: `argumentCount` 0 to 2 of the two objects. A receiver that is no container
/// (array or set) and a count above 2 (taken as 2) are reported to the assertion handler.
Ref<MutableArray> pResultsByPerformingSelector(const Object* receiver, Selector selector, int argumentCount,
                                               const Ref<Object>& first, const Ref<Object>& second);
/// Whether an element that is a string equals the string, ignoring case.
bool containsStringCaseInsensitive(const Array& array, const QString& string);
/// The first element of the class or a subclass, or null.
Ref<Object> firstObjectOfClass(const Array& array, const Class& cls);
/// The same object, or an array of as many elements each equivalent to the other's element at
/// its index (the same object, else its own theme-switching equivalence, else equality).
bool isEquivalentForThemeSwitching(const Array& array, const Object* other);
