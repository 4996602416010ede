#include "KRDMediaStreamImageEntryInfo.h"

TV_DEFINE_CLASS(KRDMediaStreamImageEntryInfo, KRDMediaStreamEntryInfo)
