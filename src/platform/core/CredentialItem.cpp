#include "CredentialItem.h"

TV_DEFINE_CLASS(CredentialItem, Object)
