// A stylesheet as an archive holds it: its styles, anonymous styles, parent and the references
// between them, read with the style classes of the tests. Whatever is read must write again.

#include "XmlFuzzSupport.h"

#include "ModisteTestSupport.h"

#include "KRSStylesheet.h"

#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "UndoManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureApplication();
    modistetest::ensureSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::ParsedXml xml(data, size);
    if (!xml.root())
        return 0;
    try {
        Ref<Object> read;
        {
            const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), xml.doc);
            read = unarchiver->createObjectOfClass(&KRSStylesheet::staticClass(), xml.root());
            unarchiver->errors();
        }
        if (auto* sheet = objectCast<KRSStylesheet>(read.get()))
            modistetest::archive(sheet);
    } catch (const Exception&) {
    }
    UndoManager::endTopLevelGroupings();
    return 0;
}
