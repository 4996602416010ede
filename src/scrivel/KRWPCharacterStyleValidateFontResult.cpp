#include "KRWPCharacterStyleValidateFontResult.h"

TV_DEFINE_CLASS(KRWPCharacterStyleValidateFontResult, Object)
