#include "KRDAbstractGroupInfo.h"

TV_DEFINE_CLASS(KRDAbstractGroupInfo, KRDDrawableInfo)
