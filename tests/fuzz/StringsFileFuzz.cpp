// A strings file: the localized texts of a library or a site's theme.

#include "PropertyListRoundTrip.h"

#include "Dictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QString error;
    const Ref<Dictionary> strings = PropertyList::fromStringsData(tolvanefuzz::bytesOf(data, size), &error);
    TOLVANE_FUZZ_CHECK(strings || !error.isEmpty());
    tolvanefuzz::checkWritesAndReadsBack(strings.get());
    return 0;
}
