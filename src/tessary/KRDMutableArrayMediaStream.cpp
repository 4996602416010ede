#include "KRDMutableArrayMediaStream.h"

TV_DEFINE_CLASS(KRDMutableArrayMediaStream, Object)
