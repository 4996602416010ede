#include "KRWPFootnoteReferenceAttachment.h"

TV_DEFINE_CLASS(KRWPFootnoteReferenceAttachment, KRWPAttachment)
