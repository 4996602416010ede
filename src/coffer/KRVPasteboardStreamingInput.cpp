#include "KRVPasteboardStreamingInput.h"

#include <algorithm>
#include <climits>
#include <cstring>

TV_DEFINE_CLASS(KRVPasteboardStreamingInput, Object)

Ref<KRVPasteboardStreamingInput> KRVPasteboardStreamingInput::create(const QByteArray& data)
{
    return Ref<KRVPasteboardStreamingInput>::adopt(new KRVPasteboardStreamingInput(data));
}

int KRVPasteboardStreamingInput::readToBuffer(void* buffer, std::uint32_t length)
{
    const auto size = std::uint64_t(mData.size());
    if (mOffset >= size || !buffer)
        return 0;
    const std::uint64_t count = std::min<std::uint64_t>({std::uint64_t(length), size - mOffset, std::uint64_t(INT_MAX)});
    std::memcpy(buffer, mData.constData() + mOffset, std::size_t(count));
    mOffset += count;
    return int(count);
}

int krvPasteboardStreamingInputRead(void* context, char* buffer, int length)
{
    auto* input = static_cast<KRVPasteboardStreamingInput*>(context);
    if (!input || length <= 0)
        return 0;
    return input->readToBuffer(buffer, std::uint32_t(length));
}
