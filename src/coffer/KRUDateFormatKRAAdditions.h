#pragma once

// The archive form of date formats: kr:fmt, the date pattern, and kr:name when the format has
// a name.

void kraRegisterDateFormatCoding();
