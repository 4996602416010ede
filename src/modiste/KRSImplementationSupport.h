#pragma once

// Helpers that the implementations of styles and stylesheets share; not part of the library's
// interface.

#include "Object.h"
#include "String.h"

#include <QString>

namespace krs_detail {

/// An argument of a method invoked by name as a `T`; null when the argument is missing or of
/// another class.
template <class T>
T* objectArgument(const Arguments& arguments, std::size_t index)
{
    return arguments.size() > index ? objectCast<T>(arguments[index].get()) : nullptr;
}

/// The text of a string argument of a method invoked by name; null when the argument is missing
/// or not a string.
inline QString stringArgument(const Arguments& arguments, std::size_t index)
{
    const auto* text = objectArgument<String>(arguments, index);
    return text ? text->string() : QString();
}

/// nil and nil are the same; otherwise both present and equal ("" is not nil).
inline bool sameString(const QString& a, const QString& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

} // namespace krs_detail
