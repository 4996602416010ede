#pragma once

// JSON text of the platform's values, with no white space added:
// - a dictionary: "{", each key's own JSON text, ":", the value's, "," between pairs, "}" (string
//   keys come out quoted, keys of other kinds in their own JSON form);
// - an array: "[", the elements' texts separated by ",", "]";
// - a string in quotation marks: backspace, tab, carriage return, form feed, line feed, the
//   quotation mark and the backslash escaped with a backslash, U+2028 and U+2029 as \u2028 and
//   \u2029, any other unit below U+0020 dropped, everything else (the slash too) as it is;
// - a number: true or false when its type is that of a boolean (the "c" type: bool and char),
//   otherwise its own decimal text;
// - the null object: null.
// Any other object is reported to the assertion handler ("… doesn't support JSON encoding") and
// appends nothing.

class MutableString;
class Object;

void appendJsonStringToString(const Object& object, MutableString& string);
