#include "KRUOutputStream.h"

KRUOutputStream::~KRUOutputStream() = default;
