#include "KREArchivedDataInformation.h"

TV_DEFINE_CLASS(KREArchivedDataInformation, Object)
TV_DEFINE_CLASS(KRECustomProviderDataInformation, Object)
