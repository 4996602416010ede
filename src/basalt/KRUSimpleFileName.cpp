#include "KRUSimpleFileName.h"

TV_DEFINE_CLASS(KRUSimpleFileName, Object)

KRUSimpleFileName::~KRUSimpleFileName() = default;
