#include "KRWPContainerHint.h"

TV_DEFINE_CLASS(KRWPContainerHint, Object)
