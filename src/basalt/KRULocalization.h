#pragma once

#include "Object.h"

#include <QString>

extern const QString KRULocalizableKey; // "_LOCALIZABLE_"

/// A new property-list tree in which every dictionary carrying the key "_LOCALIZABLE_" is
/// replaced by the one value its separately stored fragments make together; the input is not
/// changed.
///
/// - Arrays and dictionaries without the key are rebuilt as mutable ones with converted members.
/// - A dictionary whose only key is "_LOCALIZABLE_" becomes its converted value.
/// - A dictionary with that key and others becomes one container of the kind of the
///   "_LOCALIZABLE_" value: a dictionary merges the entries of every converted value, in the
///   dictionary's order (a later key wins); an array appends the elements of every converted
///   value. A value of the wrong kind is reported to the assertion handler and skipped; a
///   "_LOCALIZABLE_" value that is neither is reported and answers null.
/// - Anything else (strings, numbers, dates, data) is answered as it is, not copied.
Ref<Object> KRULocalizedPList(const Ref<Object>& plist);
