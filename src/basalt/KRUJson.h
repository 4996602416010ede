#pragma once

#include "Object.h"

#include <QString>

class Array;
class Dictionary;
class MutableString;

/// JSON text to the platform's collections and back.
///
/// Reading gives mutable dictionaries, arrays and strings (an empty object or array comes as an
/// immutable empty one), decimal numbers (read with "." whatever the user's locale), boolean
/// numbers for true and false, and the null object for null. Text after the value is ignored;
/// text that is not valid JSON at the value gives null, with no other report. Nesting deeper than
/// `KRUJsonScanner::MaximumNestingDepth` is refused the same way.
///
/// Writing adds no white space; see `appendJsonStringToString` for each kind of value.
class KRUJson : public Object {
    TV_OBJECT(KRUJson)
public:
    /// The object that the text begins with (after white space), or null.
    static Ref<Dictionary> dictionaryFromString(const QString& string);
    /// The array that the text begins with (after white space), or null.
    static Ref<Array> arrayFromString(const QString& string);
    static Ref<MutableString> stringFromObject(const Object& object);

private:
    KRUJson() = default;
protected:
    ~KRUJson() override = default;
};
