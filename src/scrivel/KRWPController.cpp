#include "KRWPController.h"

TV_DEFINE_CLASS(KRWPController, Object)
