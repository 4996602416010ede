#include "KRDImageInfoDowngrader.h"

TV_DEFINE_CLASS(KRDImageInfoDowngrader, Object)
