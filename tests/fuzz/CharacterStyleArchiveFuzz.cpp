// A stylesheet of character styles as an archive holds it, read with the text library's style
// classes: font names validated against the installed faces and the replacement table, font
// features conformed to the host's byte order, older documents' weights upgraded. Whatever is
// read must describe itself and write again.

#include "TextArchiveFuzzSupport.h"

#include "KRWPArchivingAdditions.h"
#include "KRWPCharacterStyle.h"
#include "KRWPTextStyleProperties.h"

#include "KRRArchiving.h"

#include "KRSArchiving.h"
#include "KRSStylesheet.h"

#include "KRACommon.h"
#include "KRAVersion.h"
#include "KRAXMLArchiver.h"
#include "KRAXMLUnarchiver.h"

#include "Array.h"
#include "UndoManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    tolvanefuzz::ensureTextArchiving();
    KRWPCharacterStyle::registerClass();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    tolvanefuzz::readXmlInput(data, size, [](xmlDocPtr doc, xmlNodePtr root) {
        const Ref<Object> read = tolvanefuzz::readObjectAlone(doc, &KRSStylesheet::staticClass(), root);
        auto* sheet = objectCast<KRSStylesheet>(read.get());
        if (!sheet)
            return;
        for (const Ref<KRSStyle>& each : sheet->orderedStyles()) {
            const auto* style = dynamic_cast<const KRWPCharacterStyle*>(each.get());
            if (!style)
                continue;
            // Descriptions and defaults read every value a document may hold.
            style->overrideDescription();
            style->hasDefaultValueForProp(KRWPFontSizeProperty());
        }
        tolvanefuzz::writeAsRoot(sheet, "document", KeyrackNamespace, tolvanefuzz::unusedPackagePath());
    });
    UndoManager::endTopLevelGroupings();
    return 0;
}
