#pragma once

#include "QPMessageType.h"

/// The utility library's common messages. Each text is looked up in the program's string table
/// "QPCommon"; a missing entry gives the key, whose typographic characters are written as
/// `\U2019`-style escapes. They exist once `QPEnsureCommonMessages` has run, which every message
/// context and message exception operation does first.
extern const QPTaggedMessageStructure* kQPMessageOutOfMemory;
extern const QPTaggedMessageStructure* kQPMessageUnknownError;
extern const QPTaggedMessageStructure* kQPMessageUnknownErrorWithReason;
extern const QPTaggedMessageStructure* kQPMessageFileNotFound;
extern const QPTaggedMessageStructure* kQPMessageCannotCreateFile;
extern const QPTaggedMessageStructure* kQPMessageInvalidFileFormat;
extern const QPTaggedMessageStructure* kQPMessageUnexpectedObject;
extern const QPTaggedMessageStructure* kQPMessageResourceNotLoaded;
extern const QPTaggedMessageStructure* kQPMessageFontStylePropertiesLost;
extern const QPTaggedMessageStructure* kQPMessageFontNotConverted;
extern const QPTaggedMessageStructure* kQPMessageFileLinksRemoved;
extern const QPTaggedMessageStructure* kQPMessageIncompatibleMedia;
extern const QPTaggedMessageStructure* kQPMessageMediaNotConverted;
extern const QPTaggedMessageStructure* kQPMessageImageNotImported;
extern const QPTaggedMessageStructure* kQPMessageMetafileIllFormed;
extern const QPTaggedMessageStructure* kQPMessageZlibFailed;
extern const QPTaggedMessageStructure* kQPMessageExportOutOfMemory;
extern const QPTaggedMessageStructure* kQPMessageVerticalTextConverted;
extern const QPTaggedMessageStructure* kQPMessageImageCorrupt;
extern const QPTaggedMessageStructure* kQPMessageNamedImageCorrupt;
extern const QPTaggedMessageStructure* kQPMessageMovieContentMissing;
extern const QPTaggedMessageStructure* kQPMessageFormulaProcessorError;
extern const QPTaggedMessageStructure* kQPMessageColorReplacedWithWhite;
extern const QPTaggedMessageStructure* kQPMessageDocumentEncrypted;

/// Makes the common messages, in the order above, once per process.
void QPEnsureCommonMessages();

/// The text of a key in the string table "QPCommon" (the key itself when the table lacks it).
QString QPCommonLocalizedString(const QString& key);
