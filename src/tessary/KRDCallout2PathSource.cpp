#include "KRDCallout2PathSource.h"

TV_DEFINE_CLASS(KRDCallout2PathSource, KRDPathSource)
