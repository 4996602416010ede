#pragma once

// Helpers that the implementations of styles and stylesheets share; not part of the library's
// interface.

#include "KRSStyle.h"

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Object.h"
#include "String.h"

#include <QString>

#include <vector>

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

/// The members of a collection of `T`s, each held, for a loop whose steps may change the
/// collection or drop a member's last other owner.
template <class T, class Members>
std::vector<Ref<T>> retainedMembers(const Members& members)
{
    std::vector<Ref<T>> result;
    for (Object* member : members)
        result.push_back(Ref<T>::retain(static_cast<T*>(member)));
    return result;
}

/// The members of a collection that does not own them (observers), as they are now, for a loop
/// whose steps may change the collection.
template <class Members>
std::vector<Object*> currentMembers(const Members& members)
{
    std::vector<Object*> result;
    for (Object* member : members)
        result.push_back(member);
    return result;
}

/// A mutable copy of the map without the entries whose value is a style of a stylesheet other
/// than `stylesheet` (a value pinned on a style must not reach across stylesheets); null for a
/// null map.
inline Ref<MutableDictionary> withoutStylesOfOtherStylesheets(const Dictionary* map, const KRSStylesheet* stylesheet)
{
    Ref<MutableDictionary> result = map ? objectCast<MutableDictionary>(map->mutableCopy()) : nullptr;
    if (!result)
        return nullptr;
    std::vector<Object*> foreign;
    for (const auto& [key, value] : *result) {
        const auto* style = objectCast<const KRSStyle>(value.get());
        if (style && style->stylesheet() != stylesheet)
            foreign.push_back(key);
    }
    for (Object* key : foreign)
        result->removeObjectForKey(key);
    return result;
}

/// nil and nil are the same; otherwise both present and equal ("" is not nil).
inline bool sameString(const QString& a, const QString& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a == b;
}

} // namespace krs_detail
