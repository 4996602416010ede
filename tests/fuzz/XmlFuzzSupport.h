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

} // namespace tolvanefuzz
