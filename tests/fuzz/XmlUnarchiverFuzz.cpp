// An archive's index XML, read into objects: the document element's children are the archived
// objects, references between them resolve by identifier, and the values the archive knows
// (strings, numbers, dates, collections, colours) are read with the model classes of the tests.

#include "XmlFuzzSupport.h"

#include "CofferTestSupport.h"
#include "ValueFormsTestSupport.h"

#include "KRAXMLUnarchiver.h"

#include "Array.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    coffertest::ensureValueNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::ParsedXml xml(data, size);
    if (!xml.root())
        return 0;
    try {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/fuzz.tvpkg"), xml.doc);
        std::vector<Ref<Object>> objects;
        for (xmlNodePtr child = xml.root()->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                objects.push_back(unarchiver->createObjectFromNode(child));
        }
        unarchiver->errors();
    } catch (const Exception&) {
    }
    return 0;
}
