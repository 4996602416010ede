#pragma once

#include "Object.h"

#include <QString>

/// The platform's own handler of failed expectations: it logs "*** Assertion failure in
/// <method or function>, <file>:<line>" and raises NSInternalInconsistencyException with the
/// description as the reason, ending the operation that found the failure.
class AssertionHandler : public Object {
    TV_OBJECT(AssertionHandler)
public:
    static AssertionHandler& currentHandler();

    [[noreturn]] void handleFailureInMethod(Selector method, const Object* object, const QString& file, int line,
                                            const QString& description);
    [[noreturn]] void handleFailureInFunction(const QString& function, const QString& file, int line,
                                              const QString& description);

protected:
    AssertionHandler() = default;
    ~AssertionHandler() override = default;
};
