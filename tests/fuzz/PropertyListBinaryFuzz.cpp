// A property list in the binary "bplist00" form, from a file or a pasteboard. The reader tells the forms apart
// by their first bytes; the seeds keep this target on the binary "bplist00" form.

#include "PropertyListRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readWithEveryMutability(data, size);
    return 0;
}
