#include "QPMessagePlaceholderInfo.h"

#include <atomic>
#include <cstdint>

TV_DEFINE_CLASS(QPMessagePlaceholderInfo, Object)

namespace {
std::atomic<std::int32_t> qpPlaceholderNextKey{0};
}

QPMessagePlaceholderInfo::QPMessagePlaceholderInfo()
    : mKey(Number::fromInt(qpPlaceholderNextKey.fetch_add(1)))
{
}

Ref<QPMessagePlaceholderInfo> QPMessagePlaceholderInfo::create()
{
    return Ref<QPMessagePlaceholderInfo>::adopt(new QPMessagePlaceholderInfo);
}
