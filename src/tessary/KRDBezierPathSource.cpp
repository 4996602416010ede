#include "KRDBezierPathSource.h"

TV_DEFINE_CLASS(KRDBezierPathSource, KRDPathSource)
