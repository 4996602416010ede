#pragma once

// Class operations of classes that the frame reaches by name: the libraries above the frame, and
// those whose classes are not part of every program, register them in the class's method table
// under the selector with a leading "+" ("+sharedController"). The frame performs them on the
// class's record; a class that is not registered, or lacks the operation, answers null, so the
// frame goes on as if the object did not exist.

#include "Object.h"

#include <QString>

/// The run-time object standing for a class record, the receiver of its class operations.
class KRAppClassObject : public Object {
    TV_OBJECT(KRAppClassObject)
public:
    static Ref<KRAppClassObject> create(const Class& cls);
    const Class& representedClass() const noexcept { return *m_class; }

protected:
    ~KRAppClassObject() override;

private:
    explicit KRAppClassObject(const Class& cls) : m_class(&cls) {}
    const Class* m_class;
};

/// Whether the class of that name is registered and has the class operation.
bool KRAppClassRespondsTo(const QString& className, const char* selector);
/// Performs the class operation ("sharedController", without the "+"); null when the class or
/// the operation does not exist.
Ref<Object> KRAppPerformClassOperation(const QString& className, const char* selector, const Arguments& arguments = {});
/// Performs an instance operation on an object that may be null or may not answer it; null then.
Ref<Object> KRAppPerformIfResponds(Object* target, const char* selector, const Arguments& arguments = {});
/// The boolean an operation answered: a number's value, false for null.
bool KRAppBoolAnswer(const Ref<Object>& answer);
