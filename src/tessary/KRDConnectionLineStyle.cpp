#include "KRDConnectionLineStyle.h"

TV_DEFINE_CLASS(KRDConnectionLineStyle, KRDGraphicStyle)
