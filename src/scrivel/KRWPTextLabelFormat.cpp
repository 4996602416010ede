#include "KRWPTextLabelFormat.h"

#include "KRWPNumberLabels.h"
#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRUAssert.h"
#include "KRULog.h"

#include "Exception.h"
#include "Format.h"

#include <libxml/tree.h>

#include <QHashFunctions>
#include <QStringList>

TV_DEFINE_CLASS(KRWPTextLabelFormat, Object)

namespace {

const char* const kWPListTypeNames[15] = {
    "bullet",           "decimal",  "upper-roman", "lower-roman",    "upper-alpha",
    "lower-alpha",      "decimal-ordinal", "number", "ordinal",      "decimal-leading-zero",
    "cjk-ideographic",  "hiragana", "katakana",    "hiragana-iroha", "katakana-iroha",
};

const char* const kWPListTypeDescriptions[10] = {
    "bullets", "1, 2, 3", "I, II, III", "i, ii, iii", "A, B, C",
    "a, b, c", "1st, 2nd, 3rd", "One, Two, Three", "First, Second, Third", "01, 02, 03",
};

const std::int32_t kWPPredefinedListTypes[10] = {1, 2, 3, 4, 5, 10, 11, 12, 13, 14};
const char* const kWPPredefinedFormats[3] = {"%L.", "(%L)", "%L)"};

std::int32_t predefinedKindType(std::uint32_t kind)
{
    return kWPPredefinedListTypes[kind / 3];
}

QString predefinedKindFormat(std::uint32_t kind)
{
    return QString::fromLatin1(kWPPredefinedFormats[kind % 3]);
}

/// The pieces of a typed label: runs of punctuation and runs of anything else, white space at
/// their ends dropped.
struct LabelPiece {
    bool punctuation;
    QString text;
};

QList<LabelPiece> typedLabelPieces(const QString& string)
{
    QList<LabelPiece> pieces;
    qsizetype at = 0;
    const qsizetype length = string.size();
    while (at < length) {
        while (at < length && string.at(at).isSpace())
            ++at;
        if (at >= length)
            break;
        const bool punctuation = string.at(at).isPunct();
        const qsizetype start = at;
        while (at < length && string.at(at).isPunct() == punctuation)
            ++at;
        pieces.append({punctuation, string.mid(start, at - start).trimmed()});
    }
    return pieces;
}

/// Whether a kind's string fits the text around a typed number: text before its "%" must be the
/// prefix, text after its "%L" the suffix; a side the string leaves empty is not looked at.
bool predefinedKindFits(const QString& format, const QString* prefix, const QString* suffix)
{
    const qsizetype percent = format.indexOf(u'%');
    if (percent < 0)
        return false;
    if (percent > 0 && (!prefix || *prefix != format.left(percent)))
        return false;
    const QString after = format.mid(percent + 2);
    if (!after.isEmpty() && (!suffix || *suffix != after))
        return false;
    return true;
}

} // namespace

Ref<KRWPTextLabelFormat> KRWPTextLabelFormat::make(const QString& format, std::int32_t listType,
                                                   std::int32_t firstTopicNumber)
{
    Ref<KRWPTextLabelFormat> label = Ref<KRWPTextLabelFormat>::adopt(new KRWPTextLabelFormat);
    label->m_formatString = format;
    label->m_listType = listType;
    label->m_firstTopicNumber = firstTopicNumber;
    return label;
}

bool KRWPTextLabelFormat::isHierarchical() const
{
    return m_formatString.contains(QStringLiteral("%P"));
}

Ref<KRWPTextLabelFormat> KRWPTextLabelFormat::defaultBulletLabel()
{
    return make(formatted("%C", char16_t(0x2022)), Bullet, 0);
}

Ref<KRWPTextLabelFormat> KRWPTextLabelFormat::defaultNumberLabel()
{
    return predefinedNumberLabelForKind(0, false);
}

Ref<KRWPTextLabelFormat> KRWPTextLabelFormat::defaultHierNumberLabel()
{
    return predefinedNumberLabelForKind(0, true);
}

Ref<KRWPTextLabelFormat> KRWPTextLabelFormat::predefinedNumberLabelForKind(std::uint32_t kind, bool asHierarchy)
{
    if (kind >= kPredefinedKindCount) {
        KRU_CFAIL("+predefinedNumberLabelForKind given a bad kind.");
        return nullptr;
    }
    QString format = predefinedKindFormat(kind);
    if (asHierarchy)
        format.prepend(QStringLiteral("%P"));
    return make(format, predefinedKindType(kind), 1);
}

std::int32_t KRWPTextLabelFormat::predefinedNumberLabelTypeForKind(std::uint32_t kind)
{
    if (kind >= kPredefinedKindCount) {
        KRU_CFAIL("+predefinedNumberLabelTypeForKind given a bad kind.");
        kind = 0;
    }
    return predefinedKindType(kind);
}

QString KRWPTextLabelFormat::predefinedNumberLabelFormatForKind(std::uint32_t kind)
{
    if (kind >= kPredefinedKindCount) {
        KRU_CFAIL("+predefinedNumberLabelFormatForKind given a bad kind.");
        kind = 0;
    }
    return predefinedKindFormat(kind);
}

std::uint32_t KRWPTextLabelFormat::numberLabelKindForType(std::int32_t listType, const QString& format)
{
    for (std::uint32_t kind = 0; kind < kPredefinedKindCount; ++kind) {
        if (predefinedKindType(kind) == listType && format.endsWith(predefinedKindFormat(kind)))
            return kind;
    }
    return 0;
}

Ref<KRWPTextLabelFormat> KRWPTextLabelFormat::predefinedNumberLabelForString(const QString& string, long long* value)
{
    if (string.isNull())
        return nullptr;
    const QList<LabelPiece> pieces = typedLabelPieces(string);
    const QString* prefix = nullptr;
    const QString* number = nullptr;
    const QString* suffix = nullptr;
    if (pieces.size() == 1 && !pieces[0].punctuation) {
        number = &pieces[0].text;
    } else if (pieces.size() == 2 && pieces[0].punctuation && !pieces[1].punctuation) {
        prefix = &pieces[0].text;
        number = &pieces[1].text;
    } else if (pieces.size() == 2 && !pieces[0].punctuation && pieces[1].punctuation) {
        number = &pieces[0].text;
        suffix = &pieces[1].text;
    } else if (pieces.size() == 3 && pieces[0].punctuation && !pieces[1].punctuation && pieces[2].punctuation) {
        prefix = &pieces[0].text;
        number = &pieces[1].text;
        suffix = &pieces[2].text;
    } else {
        return nullptr;
    }
    long long shown = 0;
    int listType = 0;
    if (!convertToNumberAndFormat(*number, &shown, &listType))
        return nullptr;
    for (std::uint32_t kind = 0; kind < kPredefinedKindCount; ++kind) {
        if (predefinedKindType(kind) != listType)
            continue;
        const QString format = predefinedKindFormat(kind);
        if (!predefinedKindFits(format, prefix, suffix))
            continue;
        if (value)
            *value = shown;
        return make(format, listType, 1);
    }
    return nullptr;
}

const char* KRWPTextLabelFormat::listTypeName(std::int32_t listType)
{
    return listType >= 0 && listType < 15 ? kWPListTypeNames[listType] : nullptr;
}

bool KRWPTextLabelFormat::isEqual(const Object* other) const
{
    const auto* label = dynamic_cast<const KRWPTextLabelFormat*>(other);
    return label && &label->objectClass() == &objectClass() && label->m_listType == m_listType
        && label->m_firstTopicNumber == m_firstTopicNumber && label->m_formatString == m_formatString;
}

std::size_t KRWPTextLabelFormat::hash() const
{
    return qHash(m_formatString) ^ std::size_t(m_listType) ^ (std::size_t(m_firstTopicNumber) << 4);
}

Ref<Object> KRWPTextLabelFormat::copy() const
{
    return make(m_formatString, m_listType, m_firstTopicNumber);
}

QString KRWPTextLabelFormat::description() const
{
    // Types without a short description (the Japanese systems) show their archive name.
    const char* type = m_listType >= 0 && m_listType < 10 ? kWPListTypeDescriptions[m_listType]
                                                           : listTypeName(m_listType);
    return formatted("KRWPTextLabelFormat: %p format=\"%@\" type=%s first=%d", static_cast<const void*>(this),
                     m_formatString, type ? type : "?", int(m_firstTopicNumber));
}

void KRWPTextLabelFormat::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion version)
{
    if (version < KRA07MinimumDocumentVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    if (const char* name = listTypeName(m_listType))
        SetValueOfNSAttributeOrRaise(node, KeyrackNamespace, "type", name);
    else
        KRU_FAIL("List type %d has no name", int(m_listType));
    SetStringValueOfNSAttributeOrRaise(node, KeyrackNamespace, "format", m_formatString);
    SetIntValueOfNSAttributeOrRaise(node, KeyrackNamespace, "first", long(m_firstTopicNumber));
}

Ref<Object> KRWPTextLabelFormat::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion version)
{
    xmlChar* format = ValueOfAttribute(node, nullptr, "format");
    if (!format)
        return nullptr;
    m_formatString = QString::fromUtf8(reinterpret_cast<const char*>(format));
    xmlFree(format);
    m_listType = std::max(0, IndexOfNSAttributeValue(15, kWPListTypeNames, node, nullptr, "type"));
    m_firstTopicNumber = IntValueOfAttribute(node, nullptr, "first", 1);
    if (version < KRA07MinimumDocumentVersion && m_listType >= CJKIdeographic)
        KRULog(1, "ERROR: Japanese list numbering is not expected in this version.");
    return Ref<Object>::retain(this);
}
