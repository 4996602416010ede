#include "KRWPBackgroundTask.h"

TV_DEFINE_CLASS(KRWPBackgroundTask, Object)
