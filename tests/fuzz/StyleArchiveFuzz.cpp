// A stylesheet as an archive holds it: its styles, anonymous styles, parent and the references
// between them, read with the style classes of the tests. Whatever is read must write again.

#include "ArchiveFuzzSupport.h"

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
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<Object> read = tolvanefuzz::readObjectAlone(doc, &KRSStylesheet::staticClass(), root);
        if (auto* sheet = objectCast<KRSStylesheet>(read.get()))
            modistetest::archive(sheet);
    });
    UndoManager::endTopLevelGroupings();
    return 0;
}
