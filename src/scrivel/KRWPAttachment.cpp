#include "KRWPAttachment.h"

TV_DEFINE_CLASS(KRWPAttachment, Object)
