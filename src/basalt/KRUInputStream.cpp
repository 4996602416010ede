#include "KRUInputStream.h"

KRUInputStream::~KRUInputStream() = default;
