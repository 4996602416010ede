#include "KRREffectGroupRenderable.h"

TV_DEFINE_CLASS(KRREffectGroupRenderable, KRRRenderable)
