#include "KRDGroupInfo.h"

TV_DEFINE_CLASS(KRDGroupInfo, KRDAbstractGroupInfo)
