// Scripting events as another process sends them over the local transport. What reads must
// write again, and what is written must read back the same.

#include "FuzzSupport.h"

#include "EventDescriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tolvanefuzz::bytesOf(data, size);
    if (const Ref<EventDescriptor> descriptor = EventDescriptor::unflatten(bytes)) {
        const QByteArray written = descriptor->flattened();
        const Ref<EventDescriptor> again = EventDescriptor::unflatten(written);
        TOLVANE_FUZZ_CHECK(again);
        TOLVANE_FUZZ_CHECK(again->flattened() == written);
        (void)descriptor->description();
    }
    return 0;
}
