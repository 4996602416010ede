#pragma once

// Rich text read into attributed strings, as the toolkit reads pasted text. The readers cover
// what pasted text needs here: paragraphs and line breaks, tabs, links, foreground colour,
// underlining, tables (cells become paragraphs in TextTableBlocks) and images (attachment
// characters U+FFFC whose NSAttachment value is the image's source name). Fonts, sizes and the
// rest of the formatting are not read.

#include "Object.h"

#include <QByteArray>

class AttributedString;
class Error;

namespace RichText {
/// Reads RTF; null (and a corrupt-file error in the toolkit domain) when it is no RTF.
Ref<AttributedString> readRTF(const QByteArray& data, Ref<Error>* error = nullptr);
/// Reads HTML (any encoding libxml2 recognises, UTF-8 by default).
Ref<AttributedString> readHTML(const QByteArray& data, Ref<Error>* error = nullptr);
} // namespace RichText
