#include "KRDEditableBezierPathSource.h"

TV_DEFINE_CLASS(KRDEditableBezierPathSource, KRDPathSource)
