#include "KRDGraphicStyle.h"

TV_DEFINE_CLASS(KRDGraphicStyle, KRSDerivingStyle)
