#include "KRWPGhostTextField.h"

TV_DEFINE_CLASS(KRWPGhostTextField, KRWPSmartField)
