// The small values that text styles keep (tab stops, line spacing, padding, text wrap, list
// label types, geometries and formats, list levels, pictures, columns, page margins, borders and
// masters), list styles and object identifiers as a document holds them: each element under the
// root is read as the class its name is registered for. Whatever is read must describe, copy and
// compare itself and write again; a list style also answers its levels and matches a typed label,
// and columns answer their lengths and take edits.

#include "TextArchiveFuzzSupport.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPColumns.h"
#include "KRWPListLevel.h"
#include "KRWPListStyle.h"
#include "KRWPUUID.h"

#include "KRRArchiving.h"
#include "KRRImageBinary.h"

#include "KRSArchiving.h"

#include "KRACommon.h"
#include "KRArchivingUtils.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"

#include <libxml/tree.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureTextArchiving();
    // The drawable model names the pictures of picture labels in the program.
    kraxmlRegisterClassNamePair(KRRImageBinary::staticClass(), "binary");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<KRAXMLUnarchiver> unarchiver = KRAXMLUnarchiver::create(QString(), doc);
        tolvanefuzz::forEachChildElement(root, [&](xmlNodePtr child) {
            // Any element may carry the identifier of the object it stands for; read apart from the
            // unarchiver, so that the element's own object is the one registered under its ID.
            const Ref<KRWPUUID> uid = KRWPUUID::createForReading();
            if (uid->initWithXMLUnarchiver(*unarchiver, child, KRACurrentArchivedVersions.documentVersion))
                uid->stringRepresentation();
            const Ref<Object> value = unarchiver->createObjectFromNode(child);
            if (!value)
                return;
            value->description();
            const Ref<Object> copy = value->copy();
            if (copy)
                copy->isEqual(value.get());
            value->hash();
            if (const auto* listStyle = dynamic_cast<const KRWPListStyle*>(value.get())) {
                for (unsigned level = 0; level < KRWPListStyle::kLevelCount; ++level) {
                    if (const Ref<KRWPListLevel> resolved = listStyle->listLevelForLevel(level))
                        resolved->description();
                    listStyle->adjustedTextIndentForLevel(level);
                    listStyle->pseudoPropertiesForLevel(level);
                    listStyle->shouldWarnForRemovedListStyleWithLevel(level);
                }
                listStyle->anyLevelNeedsLabel();
                unsigned level = 0;
                long long start = 0;
                listStyle->autoStyleMatchesLabelString(QStringLiteral("(iv)"), &level, &start);
                listStyle->autoStyleMatchesLabelString(QStringLiteral("12."), &level, &start);
                listStyle->overrideDescription();
            }
            if (auto* columns = dynamic_cast<KRWPColumns*>(value.get())) {
                for (unsigned index = 0; index <= columns->columnCount(); ++index) {
                    float width = 0;
                    float gap = 0;
                    columns->positionForColumnIndex(index, 300, &width, &gap);
                    columns->gapForColumnIndex(index, 300);
                }
                const Ref<KRWPColumns> edited = objectCast<KRWPColumns>(columns->copy());
                edited->setWidth(120, 0, 300);
                edited->setGap(200, 0, 300);
                edited->setEqualWidth(true);
            }
            tolvanefuzz::writeAsRoot(value.get(), "document", KeyrackNamespace, tolvanefuzz::unusedPackagePath());
        });
        unarchiver->errors();
    });
    return 0;
}
