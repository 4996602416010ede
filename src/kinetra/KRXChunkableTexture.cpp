#include "KRXChunkableTexture.h"

TV_DEFINE_CLASS(KRXChunkableTexture, KRXTexturedDrawable)
