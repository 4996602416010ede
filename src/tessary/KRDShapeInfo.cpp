#include "KRDShapeInfo.h"

TV_DEFINE_CLASS(KRDShapeInfo, KRDDrawableInfo)
