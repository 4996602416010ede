#pragma once

// The archive form of conditional number formats: the conditions, their formats and the default
// format as kr child elements, and kr:format-name (always written, empty for no name).

void kraRegisterConditionalNumberFormatCoding();
