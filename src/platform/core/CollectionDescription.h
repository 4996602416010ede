#pragma once

class Object;
class QString;

namespace detail {

/// The description of a member of a collection at the given nesting level, in the platform's
/// plain form: collections indent their members four spaces per level; a string is quoted (with
/// \" and \\ escaped) unless it is non-empty and made only of letters, digits and "_$./:-".
QString describeMember(const Object* object, int level);
/// Four spaces per level.
QString indentation(int level);

} // namespace detail
