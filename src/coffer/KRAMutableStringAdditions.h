#pragma once

#include "Range.h"

class MutableString;
class QString;

/// Appends the index-set text of the range ("7" for one index, "9-12" for more), a comma first
/// when the string is not empty; nothing for a location of `Range::NotFound` or a length of 0.
void p_kruAppendRange(MutableString& string, Range range);
void p_kruAppendRange(QString& string, Range range);
