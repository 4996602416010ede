#include "QPCommonMessages.h"

#include "QPProgramBundle.h"

#include <mutex>

const QPTaggedMessageStructure* kQPMessageOutOfMemory = nullptr;
const QPTaggedMessageStructure* kQPMessageUnknownError = nullptr;
const QPTaggedMessageStructure* kQPMessageUnknownErrorWithReason = nullptr;
const QPTaggedMessageStructure* kQPMessageFileNotFound = nullptr;
const QPTaggedMessageStructure* kQPMessageCannotCreateFile = nullptr;
const QPTaggedMessageStructure* kQPMessageInvalidFileFormat = nullptr;
const QPTaggedMessageStructure* kQPMessageUnexpectedObject = nullptr;
const QPTaggedMessageStructure* kQPMessageResourceNotLoaded = nullptr;
const QPTaggedMessageStructure* kQPMessageFontStylePropertiesLost = nullptr;
const QPTaggedMessageStructure* kQPMessageFontNotConverted = nullptr;
const QPTaggedMessageStructure* kQPMessageFileLinksRemoved = nullptr;
const QPTaggedMessageStructure* kQPMessageIncompatibleMedia = nullptr;
const QPTaggedMessageStructure* kQPMessageMediaNotConverted = nullptr;
const QPTaggedMessageStructure* kQPMessageImageNotImported = nullptr;
const QPTaggedMessageStructure* kQPMessageMetafileIllFormed = nullptr;
const QPTaggedMessageStructure* kQPMessageZlibFailed = nullptr;
const QPTaggedMessageStructure* kQPMessageExportOutOfMemory = nullptr;
const QPTaggedMessageStructure* kQPMessageVerticalTextConverted = nullptr;
const QPTaggedMessageStructure* kQPMessageImageCorrupt = nullptr;
const QPTaggedMessageStructure* kQPMessageNamedImageCorrupt = nullptr;
const QPTaggedMessageStructure* kQPMessageMovieContentMissing = nullptr;
const QPTaggedMessageStructure* kQPMessageFormulaProcessorError = nullptr;
const QPTaggedMessageStructure* kQPMessageColorReplacedWithWhite = nullptr;
const QPTaggedMessageStructure* kQPMessageDocumentEncrypted = nullptr;

namespace {

struct QPCommonMessageRow {
    const QPTaggedMessageStructure** slot;
    const char* key;
};

// The keys keep the escapes of the typographic characters; the table supplies the characters.
const QPCommonMessageRow qpCommonMessageRows[] = {
    {&kQPMessageOutOfMemory, "Out of memory."},
    {&kQPMessageUnknownError, "An unknown error occurred."},
    {&kQPMessageUnknownErrorWithReason, "An unknown error occurred: %@."},
    {&kQPMessageFileNotFound, "The file \\U201C%@\\U201D couldn\\U2019t be found."},
    {&kQPMessageCannotCreateFile, "Can\\U2019t create the file \\U201C%@.\\U201D The disk may be damaged or full, or you may not have sufficient access privileges."},
    {&kQPMessageInvalidFileFormat, "The file format is invalid."},
    {&kQPMessageUnexpectedObject, "An unexpected object couldn\\U2019t be translated."},
    {&kQPMessageResourceNotLoaded, "The resource \\U201C%@.%@\\U201D couldn\\U2019t be loaded."},
    {&kQPMessageFontStylePropertiesLost, "Couldn\\U2019t export some style properties of font %@."},
    {&kQPMessageFontNotConverted, "The font \\U201C%@\\U201D couldn\\U2019t be converted for use by Microsoft Office."},
    {&kQPMessageFileLinksRemoved, "Links to other files aren\\U2019t supported and were removed."},
    {&kQPMessageIncompatibleMedia, "Incompatible media."},
    {&kQPMessageMediaNotConverted, "Couldn\\U2019t convert Motivo media."},
    {&kQPMessageImageNotImported, "Couldn\\U2019t import an image."},
    {&kQPMessageMetafileIllFormed, "A metafile contains ill-formed records and the imported image may differ from the original."},
    {&kQPMessageZlibFailed, "Couldn\\U2019t import an object. (Zlib decompression failed.)"},
    {&kQPMessageExportOutOfMemory, "Couldn\\U2019t export an object because there\\U2019s not enough memory."},
    {&kQPMessageVerticalTextConverted, "Vertical text isn\\U2019t supported and was converted to regular text."},
    {&kQPMessageImageCorrupt, "An image was corrupt and couldn\\U2019t be imported."},
    {&kQPMessageNamedImageCorrupt, "The image \\U201C%@\\U201D was corrupt and couldn\\U2019t be imported."},
    {&kQPMessageMovieContentMissing, "Motivo content couldn\\U2019t be found. It wasn\\U2019t included when the document was saved."},
    {&kQPMessageFormulaProcessorError, "XLFormulaProcessor Error."},
    {&kQPMessageColorReplacedWithWhite, "A color couldn\\U2019t be imported and was replaced with white."},
    {&kQPMessageDocumentEncrypted, "The document \\U201C%@\\U201D is encrypted. Please save it unencrypted first."},
};

} // namespace

QString QPCommonLocalizedString(const QString& key)
{
    const Ref<Bundle> bundle = QPProgramBundle();
    return bundle ? bundle->localizedString(key, QString(), QStringLiteral("QPCommon")) : key;
}

void QPEnsureCommonMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Made once and kept for the process: every entry and exception points at them.
        for (const QPCommonMessageRow& row : qpCommonMessageRows)
            *row.slot = new QPMessageType(QPCommonLocalizedString(QString::fromUtf8(row.key)));
    });
}
