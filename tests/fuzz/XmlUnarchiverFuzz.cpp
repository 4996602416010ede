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
    return tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        // The document element as an item, the way a document's root object is read ...
        {
            const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/fuzz.tvpkg"), doc);
            unarchiver->createObjectOfClass(&coffertest::TestItem::staticClass(), root);
            unarchiver->errors();
        }
        // ... and each child by its element name, the way a collection's members are.
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QStringLiteral("/tmp/fuzz.tvpkg"), doc);
        std::vector<Ref<Object>> objects;
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE)
                objects.push_back(unarchiver->createObjectFromNode(child));
        }
        unarchiver->errors();
    });
}
