#include "KRDStickyNoteInfo.h"

TV_DEFINE_CLASS(KRDStickyNoteInfo, KRDShapeInfo)
