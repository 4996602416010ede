// Compact cell text as a document holds it: each "ct" or "cell-text" element under the root is
// read as a cell, in its plain or its full form. Whatever is read must answer its queries from
// the packed block, give its text with changes accepted and write again.

#include "TextArchiveFuzzSupport.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPTextCell.h"
#include "KRWPTextCellAttributeIterator.h"

#include "KRRArchiving.h"

#include "KRSArchiving.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"

#include <libxml/tree.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureTextArchiving();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        tolvanefuzz::forEachChildElement(root, [&](xmlNodePtr child) {
            const Ref<KRWPTextCell> cell = KRWPTextCell::create();
            cell->initWithXMLUnarchiver(*unarchiver, child, KRACurrentArchivedVersions.documentVersion);
            cell->string();
            cell->stringWithChangesAccepted(true, true);
            for (std::uint32_t c = 0; c <= cell->characterCount(); ++c) {
                cell->characterStyleAtCharIndex(c);
                Range range;
                cell->paragraphStyleAtCharIndex(c, &range, nullptr);
                cell->attachmentAtCharIndex(c);
            }
            const Ref<KRWPTextCellAttributeIterator> iterator =
                KRWPTextCellAttributeIterator::createWithTextCellPtr(cell.get());
            while (const KRWPTextCellAttribute* record = iterator->nextAttribute())
                cell->findRangeOfChange(record->object);
            cell->allSmartFields();
            cell->allChanges();
            cell->documentObjects();
            try {
                tolvanefuzz::writeAsRoot(cell.get(), "document", KeyrackNamespace, tolvanefuzz::unusedPackagePath());
            } catch (const std::exception&) {
                // A text that cannot be written says so; that is no finding.
            }
        });
        unarchiver->errors();
    });
    return 0;
}
