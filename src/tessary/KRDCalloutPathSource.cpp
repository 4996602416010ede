#include "KRDCalloutPathSource.h"

TV_DEFINE_CLASS(KRDCalloutPathSource, KRDPathSource)
