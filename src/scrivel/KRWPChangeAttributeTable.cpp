#include "KRWPChangeAttributeTable.h"
#include "KRWPParagraphBreakingChangeAttributeTable.h"
