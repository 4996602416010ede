// A property list in the binary form, from a file or a pasteboard, read with every mutability.

#include "PropertyListRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = tolvanefuzz::bytesOf(data, size);
    for (const auto mutability : {PropertyList::Mutability::Immutable, PropertyList::Mutability::MutableContainers,
                                  PropertyList::Mutability::MutableContainersAndLeaves}) {
        QString error;
        PropertyList::Format format;
        const Ref<Object> tree = PropertyList::fromData(bytes, mutability, &format, &error);
        TOLVANE_FUZZ_CHECK(tree || !error.isEmpty());
        if (mutability == PropertyList::Mutability::Immutable)
            tolvanefuzz::checkWritesAndReadsBack(tree.get());
    }
    return 0;
}
