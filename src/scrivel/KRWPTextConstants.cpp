#include "KRWPTextConstants.h"

#include "Null.h"

Object* const gNull = Null::null();
