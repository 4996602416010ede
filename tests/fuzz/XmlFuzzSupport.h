#pragma once

// The archive targets parse their input the way a document's index is parsed: through a data
// representation's push parser, which refuses what is not well-formed.

#include "FuzzSupport.h"

#include "KRUMemoryDataRepresentation.h"

#include "Data.h"
#include "Exception.h"

#include <libxml/tree.h>

namespace tolvanefuzz {

/// A parsed index document, freed when the holder goes; `doc` is null when parsing refused it.
class ParsedXml {
public:
    explicit ParsedXml(const std::uint8_t* data, std::size_t size)
    {
        try {
            doc = KRUMemoryDataRepresentation::create(Data::make(bytesOf(data, size)))->xmlDocument();
        } catch (const Exception&) {
            doc = nullptr;
        }
    }
    ~ParsedXml()
    {
        if (doc)
            xmlFreeDoc(doc);
    }
    ParsedXml(const ParsedXml&) = delete;
    ParsedXml& operator=(const ParsedXml&) = delete;

    xmlNodePtr root() const { return doc ? xmlDocGetRootElement(doc) : nullptr; }

    xmlDocPtr doc = nullptr;
};

/// Parses the input and, when it is well-formed, hands the document and its root element to the
/// reading; an Exception the reading raises is one of its refusals.
template <typename Reading>
int readXmlInput(const std::uint8_t* data, std::size_t size, Reading reading)
{
    ParsedXml xml(data, size);
    if (!xml.root())
        return 0;
    try {
        reading(xml.doc, xml.root());
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace tolvanefuzz
