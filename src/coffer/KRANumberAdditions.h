#pragma once

// The archive form of numbers: kra:number, the number's own text, and kra:type, its type
// encoding. Reading keeps booleans ("c"), 32-bit ("i") and 64-bit ("q") integers, 32-bit floats
// ("f") and decimals ("d", every double among them); any other type reads as a 64-bit float.

/// Number and DecimalNumber.
void kraRegisterNumberCoding();
