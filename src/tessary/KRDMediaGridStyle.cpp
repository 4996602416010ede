#include "KRDMediaGridStyle.h"

TV_DEFINE_CLASS(KRDMediaGridStyle, KRDGraphicStyle)
