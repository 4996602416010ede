#include "KRUBufferedInputStreamProtocol.h"

KRUBufferedInputStreamProtocol::~KRUBufferedInputStreamProtocol() = default;
