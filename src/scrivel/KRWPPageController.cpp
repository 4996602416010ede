#include "KRWPPageController.h"

TV_DEFINE_CLASS(KRWPPageController, Object)
