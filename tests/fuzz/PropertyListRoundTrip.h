#pragma once

// The promise the property-list targets check beyond "no crash": what the XML writer makes of a
// tree that a reader accepted reads back, and writes again to the same bytes.

#include "FuzzSupport.h"

#include "PropertyList.h"

namespace tolvanefuzz {

inline void checkWritesAndReadsBack(const Object* tree)
{
    if (!tree || !PropertyList::isValid(tree))
        return;
    QString error;
    const QByteArray xml = PropertyList::toXmlData(tree, &error);
    // The writer may refuse what XML cannot carry (control characters), but only with a reason.
    if (xml.isNull()) {
        TOLVANE_FUZZ_CHECK(!error.isEmpty());
        return;
    }
    PropertyList::Format format = PropertyList::Format::Text;
    const Ref<Object> again = PropertyList::fromData(xml, PropertyList::Mutability::Immutable, &format, &error);
    TOLVANE_FUZZ_CHECK(again);
    TOLVANE_FUZZ_CHECK(format == PropertyList::Format::Xml);
    // What was written once writes the same again: nothing is lost or changed on the second trip.
    TOLVANE_FUZZ_CHECK(PropertyList::toXmlData(again.get()) == xml);
}

/// Reads the bytes with every mutability, as a file or a pasteboard would be read; the immutable
/// tree must also write and read back.
inline void readWithEveryMutability(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = bytesOf(data, size);
    for (const auto mutability : {PropertyList::Mutability::Immutable, PropertyList::Mutability::MutableContainers,
                                  PropertyList::Mutability::MutableContainersAndLeaves}) {
        QString error;
        PropertyList::Format format;
        const Ref<Object> tree = PropertyList::fromData(bytes, mutability, &format, &error);
        TOLVANE_FUZZ_CHECK(tree || !error.isEmpty());
        if (mutability == PropertyList::Mutability::Immutable)
            checkWritesAndReadsBack(tree.get());
    }
}

} // namespace tolvanefuzz
