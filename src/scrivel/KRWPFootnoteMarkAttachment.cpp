#include "KRWPFootnoteMarkAttachment.h"

TV_DEFINE_CLASS(KRWPFootnoteMarkAttachment, KRWPAttachment)
