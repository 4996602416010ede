#pragma once

// The archive form of dictionaries: one kra:pair per entry holding a kra:key and a kra:value
// element (or their "-ref" forms), each with kra:class naming the class of its object.

/// Dictionary, MutableDictionary and KRUPointerKeyDictionary.
void kraRegisterDictionaryCoding();
