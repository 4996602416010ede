// Text storages as a document holds them: every "text-storage" element under the root is read
// into a text box and, once more, as the compact text of a table cell. However damaged the
// structure, the read must end with the text before its terminal character and every table
// within the text.

#include "TextArchiveFuzzSupport.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPAttributeTable.h"
#include "KRWPAttributeTableContainer.h"
#include "KRWPStorage.h"
#include "KRWPStorageUnarchiver.h"

#include "KRRArchiving.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLUnarchiver.h"

#include "Exception.h"

#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureTextArchiving();
    return 0;
}

namespace {

void checkTables(KRWPAttributeTableContainer& tables, std::uint32_t length)
{
    for (std::uint32_t t = 0; t < tables.SlotCount(); ++t) {
        KRWPAttributeTable* table = tables.TableAtIndex(t);
        for (std::uint32_t i = 0; table && i < table->Count(); ++i) {
            if (table->OffsetAtIndex(i) > length + 1)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char*>(child->name), "text-storage"))
                continue;
            const Ref<KRSStylesheet> sheet = KRSStylesheet::make();
            const Ref<KRWPStorage> storage = KRWPStorage::create(sheet.get(), KRWPStorageKindTextBox);
            {
                const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
                const Ref<KRWPStorageUnarchiver> reader =
                    KRWPStorageUnarchiver::create(*unarchiver, unarchiver->documentVersion(), storage.get());
                try {
                    reader->readBodyFromElement(child);
                } catch (const Exception&) {
                    // An unreadable file is reported to the caller; the storage stays whole.
                }
                if (storage->string().isEmpty() || storage->string().back() != QChar(0))
                    std::abort();
                checkTables(*storage->attributeTableContainer(), storage->length());
            }
            {
                const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
                KRWPAttributeTableContainer tables;
                QString string(QChar(0));
                const Ref<KRWPStorageUnarchiver> reader =
                    KRWPStorageUnarchiver::create(*unarchiver, unarchiver->documentVersion(), &tables, &string, sheet.get());
                try {
                    reader->readBodyFromElement(child);
                } catch (const Exception&) {
                }
                if (string.isEmpty() || string.back() != QChar(0))
                    std::abort();
                checkTables(tables, std::uint32_t(string.size()) - 1);
            }
            {
                // The whole storage: its stylesheet, own attributes, body and repairs.
                const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
                try {
                    const Ref<Object> read = unarchiver->createObjectOfClass(&KRWPStorage::staticClass(), child);
                    if (auto* whole = dynamic_cast<KRWPStorage*>(read.get())) {
                        if (whole->string().isEmpty() || whole->string().back() != QChar(0))
                            std::abort();
                        checkTables(*whole->attributeTableContainer(), whole->length());
                    }
                } catch (const Exception&) {
                }
            }
        }
    });
    return 0;
}
