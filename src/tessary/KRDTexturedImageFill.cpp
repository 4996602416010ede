#include "KRDTexturedImageFill.h"

TV_DEFINE_CLASS(KRDTexturedImageFill, Object)
