#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

#include <optional>

/// The argument types of a method invoked by name. Methods take boxed arguments; a class that
/// wants callers to box them as particular scalar or structure types declares those types, in the
/// run-time's type codes: "c" char (and bool), "C", "s", "S", "i", "I", "l", "L", "q", "Q", "f",
/// "d", "@" object, "#" class, and "{" followed by the structure's name ("{Rect}", "{Point}",
/// "{Size}", "{Range}"). An undeclared method takes objects throughout.
class MethodSignature {
public:
    /// Declares the types of the method's arguments, one per ':' of the selector; a wrong count
    /// raises NSInvalidArgumentException. Declarations are process-wide and thread-safe.
    static void declare(const Class& cls, Selector selector, const QStringList& argumentTypes);
    /// The signature of what the target runs for the selector: the types declared by the nearest
    /// class of its chain, or objects throughout. None for a nil target or one that does not
    /// respond to the selector.
    static std::optional<MethodSignature> forTarget(const Object* target, Selector selector);

    /// The receiver and the selector count as the first two arguments, as in an invocation.
    int numberOfArguments() const { return int(m_argumentTypes.size()) + 2; }
    /// "@" for the receiver, ":" for the selector, then the declared types; "" beyond the end.
    QString argumentType(int index) const;

private:
    explicit MethodSignature(QStringList argumentTypes) : m_argumentTypes(std::move(argumentTypes)) {}

    QStringList m_argumentTypes;
};
