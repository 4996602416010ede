#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

/// What a method invoked by name takes and answers, in the run-time's type codes: "c" char (and
/// bool), "C", "s", "S", "i", "I", "l", "L", "q", "Q", "f", "d", "@" object, "#" class, ":"
/// selector, "{Name}" or "{Name=…}" a structure ("{Rect}", "{Point}", "{Size}", "{Range}").
///
/// Methods take and answer boxed objects. A class that wants callers to box arguments as
/// particular scalar or structure types declares those types; one whose caller unboxes a scalar
/// answer declares the return type. Undeclared methods take and answer objects throughout.
/// Declarations are process-wide and thread-safe.
class MethodSignature : public Object {
    TV_OBJECT(MethodSignature)
public:
    /// A signature answering `returnType` and taking `argumentCount` objects.
    static Ref<MethodSignature> make(QByteArray returnType, int argumentCount);
    /// A signature answering `returnType` and taking arguments of these types.
    static Ref<MethodSignature> make(QByteArray returnType, QStringList argumentTypes);

    /// Declares the types of the method's arguments, one per ':' of the selector; a wrong count
    /// raises NSInvalidArgumentException.
    static void declare(const Class& cls, Selector selector, const QStringList& argumentTypes);
    /// Declares the return type of a method the class defines.
    static void setReturnType(const Class& cls, Selector selector, QByteArray returnType);

    /// The signature of what the target runs for the selector: the argument types declared by the
    /// nearest class of its chain and the return type declared by the class that defines the
    /// method. Null for a nil target or one that does not respond to the selector.
    static Ref<MethodSignature> forTarget(const Object* target, Selector selector);
    /// The same for instances of the class.
    static Ref<MethodSignature> instanceMethodSignature(const Class& cls, Selector selector);

    QByteArray methodReturnType() const { return m_returnType; }
    /// The receiver and the selector count as the first two arguments, as in an invocation.
    int numberOfArguments() const { return int(m_argumentTypes.size()) + 2; }
    /// "@" for the receiver, ":" for the selector, then the declared types; "" beyond the end.
    QString argumentType(int index) const;

protected:
    ~MethodSignature() override = default;

private:
    MethodSignature(QByteArray returnType, QStringList argumentTypes)
        : m_returnType(std::move(returnType)), m_argumentTypes(std::move(argumentTypes))
    {
    }

    QByteArray m_returnType;
    QStringList m_argumentTypes;
};
