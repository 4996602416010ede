#include "KRDMediaGridPasteboardEntry.h"

TV_DEFINE_CLASS(KRDMediaGridPasteboardEntry, Object)
