#pragma once

// Additions to attributed strings: reading pasteboard data, removing attachments and tables,
// walking the tables of rich text, hyperlink text and removing characters of a set.

#include "CharacterSet.h"
#include "Object.h"
#include "Range.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class AttributedString;
class Error;
class MutableAttributedString;

/// The pasteboard types whose data read as rich text.
extern const QString KRURTFPboardType;  // "NeXT Rich Text Format v1.0 pasteboard type"
extern const QString KRURTFDPboardType; // "NeXT RTFD pasteboard type"
extern const QString KRUHTMLPboardType; // "Apple HTML pasteboard type"

/// The text of pasteboard data of that type: RTF or HTML. Any other type, and flattened RTFD
/// (a serialised file package this system has no reader for), answer null; reading errors come
/// back through `error`.
Ref<AttributedString> initWithDataPasteboardDataType(const QByteArray& data, const QString& type,
                                                     Ref<Error>* error = nullptr);
/// A copy without every run that carries an attachment.
Ref<MutableAttributedString> stringWithoutAttachments(const AttributedString& text);
/// A copy without the text of every table.
Ref<MutableAttributedString> stringWithoutTables(const AttributedString& text);
/// A copy whose paragraph styles have no text blocks: table text stays as plain paragraphs.
Ref<MutableAttributedString> stringWithoutTableAttributes(const AttributedString& text);
/// The first table at or after the index and its range; null and (index, length - index) when
/// there is none.
Ref<AttributedString> nextTableStringFromIndex(const AttributedString& text, std::uint32_t index, Range* tableRange);
/// One shared attributed carriage return without attributes.
const AttributedString& carriageReturnAttributedString();
/// The text linked to the URL's absolute string, in blue, singly underlined.
Ref<MutableAttributedString> hyperlinkFromString(const QString& text, const QUrl& url);
/// A copy without any character of the set; the other characters keep their attributes.
Ref<AttributedString> deleteCharactersFromSet(const AttributedString& text, const CharacterSet& set);
