#include "KRWPSmartField.h"

TV_DEFINE_CLASS(KRWPSmartField, Object)
