#include "KRUNotSubclassed.h"

TV_DEFINE_CLASS(KRUNotSubclassed, Object)
