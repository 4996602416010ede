#include "QPMessageType.h"

#include <atomic>

namespace {
std::atomic<std::int32_t> qpMessageTypeNextTag{0};
}

QPMessageType::QPMessageType(const QString& text)
    : QPTaggedMessageStructure{qpMessageTypeNextTag.fetch_add(1), text}
{
}
