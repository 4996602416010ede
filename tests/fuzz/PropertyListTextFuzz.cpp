// The brace-and-parenthesis text form, as command-line values and old files give it.

#include "PropertyListRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = PropertyList::decodeText(tolvanefuzz::bytesOf(data, size));
    QString error;
    const Ref<Object> tree = PropertyList::fromText(text, PropertyList::Mutability::MutableContainers, &error);
    TOLVANE_FUZZ_CHECK(tree || !error.isEmpty());
    tolvanefuzz::checkWritesAndReadsBack(tree.get());
    return 0;
}
