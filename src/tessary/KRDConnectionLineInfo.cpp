#include "KRDConnectionLineInfo.h"

TV_DEFINE_CLASS(KRDConnectionLineInfo, KRDShapeInfo)
