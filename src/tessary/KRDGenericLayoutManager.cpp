#include "KRDGenericLayoutManager.h"

TV_DEFINE_CLASS(KRDGenericLayoutManager, Object)
