#pragma once

// Helpers shared by the archive forms of values; not part of the library's interface.

#include "KRAXMLCodingAddition.h"

#include "Object.h"

#include "KRAXMLTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace kra_values {

/// Writes a 32-bit attribute in the "kr" namespace, raising a generic exception with `failure`
/// when the attribute cannot be set.
void setLongOrRaise(xmlNodePtr node, const char* name, std::int32_t value, const char* failure);

/// An addition made of two functions, for forms that need no state of their own.
class FunctionCoding final : public KRAXMLCodingAddition {
public:
    using Encode = std::function<void(Object&, KRAXMLArchiver&, xmlNodePtr, KRAVersion)>;
    using Init = std::function<Ref<Object>(Object&, KRAXMLUnarchiver&, xmlNodePtr, KRAVersion)>;
    using CoderClass = std::function<const Class&(const Object&)>;
    FunctionCoding(Encode encode, Init init, CoderClass coderClass = nullptr)
        : m_encode(std::move(encode)), m_init(std::move(init)), m_coderClass(std::move(coderClass))
    {
    }
    void encode(Object& self, KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) const override
    {
        m_encode(self, archiver, node, version);
    }
    Ref<Object> init(Object& self, KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) const override
    {
        return m_init(self, unarchiver, node, version);
    }
    const Class& classForCoder(const Object& self) const override
    {
        return m_coderClass ? m_coderClass(self) : KRAXMLCodingAddition::classForCoder(self);
    }

private:
    Encode m_encode;
    Init m_init;
    CoderClass m_coderClass;
};

/// Registers the functions as the class's addition and, when given, the factory of its instances.
void registerCoding(const Class& cls, FunctionCoding::Encode encode, FunctionCoding::Init init,
                    std::function<Ref<Object>()> factory = nullptr, FunctionCoding::CoderClass coderClass = nullptr);

/// The C library's conversions in the C locale, whatever the process locale: the numbers of
/// documents always use a full stop.
double cStrtod(const char* text, char** end);
float cStrtof(const char* text, char** end);

/// The attribute's text in the namespace (any namespace for null), not a DTD default; a null
/// QByteArray when absent.
QByteArray attribute(xmlNodePtr node, xmlNsPtr ns, const char* name);
/// kra:ID, else kra:IDREF; null when the element has neither.
QByteArray identifierOf(xmlNodePtr node);

/// The form of a format model made of a pattern and an optional name, kr:fmt and kr:name (date
/// and duration formats). `kind` names the model in the messages of the NSGenericException raised
/// when an attribute cannot be set ("Couldn't set date format name." for "date").
void encodePatternFormat(xmlNodePtr node, const QString& pattern, const QString& name, const char* kind);
/// Reads kr:fmt, raising "Couldn't get <kind> format format string." when it is absent, and
/// kr:name, left null when absent.
void decodePatternFormat(xmlNodePtr node, QString* pattern, QString* name, const char* kind);

/// Registers the pattern-and-name form for a format class that answers `format()` and
/// `formatName()` and is made by `formatWithFormat(pattern, name)`; a new instance has the empty
/// pattern.
template <class Format>
void registerPatternFormatCoding(const char* kind)
{
    registerCoding(
        Format::staticClass(),
        [kind](Object& self, KRAXMLArchiver&, xmlNodePtr node, KRAVersion) {
            const auto& format = static_cast<const Format&>(self);
            encodePatternFormat(node, format.format(), format.formatName(), kind);
        },
        [kind](Object&, KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion) -> Ref<Object> {
            QString pattern;
            QString name;
            decodePatternFormat(node, &pattern, &name, kind);
            return Format::formatWithFormat(pattern, name);
        },
        [] { return Ref<Object>(Format::formatWithFormat(QStringLiteral(""))); });
}

} // namespace kra_values
