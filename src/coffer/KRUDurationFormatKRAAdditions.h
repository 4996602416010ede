#pragma once

// The archive form of duration formats: kr:fmt, the duration pattern, and kr:name when the
// format has a name.

void kraRegisterDurationFormatCoding();
