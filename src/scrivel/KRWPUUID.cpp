#include "KRWPUUID.h"

#include "KRWPlibxmlUtils.h"

#include "KRACommon.h"

#include "KRULog.h"

#include "Exception.h"

TV_DEFINE_CLASS(KRWPUUID, Object)

namespace {

constexpr KRAVersion kUUIDLastUnsupportedVersion = 62005080399ULL;

[[noreturn]] void raiseUUIDCreationFailure()
{
    raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Failed to create uuid"));
}

/// Reads the identifier the string spells; false when it spells none. The nil identifier is a
/// real one, though QUuid answers it for malformed text too.
bool parseUUID(const QString& string, QUuid* uuid)
{
    *uuid = QUuid::fromString(string);
    return !uuid->isNull() || string.trimmed() == QLatin1String("00000000-0000-0000-0000-000000000000");
}

} // namespace

Ref<KRWPUUID> KRWPUUID::create()
{
    return createWithUUID(QUuid());
}

Ref<KRWPUUID> KRWPUUID::createWithString(const QString& string)
{
    QUuid uuid;
    if (!parseUUID(string, &uuid))
        raiseUUIDCreationFailure();
    auto object = Ref<KRWPUUID>::adopt(new KRWPUUID);
    object->m_uuid = uuid;
    return object;
}

Ref<KRWPUUID> KRWPUUID::createWithUUID(const QUuid& uuid)
{
    auto object = Ref<KRWPUUID>::adopt(new KRWPUUID);
    object->m_uuid = uuid.isNull() ? QUuid::createUuid() : uuid;
    if (object->m_uuid.isNull())
        raiseUUIDCreationFailure();
    return object;
}

Ref<KRWPUUID> KRWPUUID::createForReading()
{
    return Ref<KRWPUUID>::adopt(new KRWPUUID);
}

std::array<std::uint8_t, 16> KRWPUUID::bytes() const
{
    const QByteArray rfc = m_uuid.toRfc4122();
    std::array<std::uint8_t, 16> out{};
    for (int i = 0; i < 16 && i < rfc.size(); ++i)
        out[std::size_t(i)] = std::uint8_t(rfc[i]);
    return out;
}

bool KRWPUUID::pCFUUIDBytesAreEqual(const std::array<std::uint8_t, 16>& other) const
{
    return bytes() == other;
}

bool KRWPUUID::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    const auto* uuid = dynamic_cast<const KRWPUUID*>(other);
    return uuid && uuid->m_uuid == m_uuid;
}

std::size_t KRWPUUID::hash() const
{
    std::uint32_t h = 0;
    for (const std::uint8_t byte : bytes()) {
        h = (h << 4) + byte;
        if (const std::uint32_t g = h & 0xF0000000u)
            h ^= g >> 24;
        h &= ~0xF0000000u;
    }
    return h;
}

Ref<Object> KRWPUUID::copy() const
{
    auto object = Ref<KRWPUUID>::adopt(new KRWPUUID);
    object->m_uuid = m_uuid;
    return object;
}

QString KRWPUUID::stringRepresentation() const
{
    return m_uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString KRWPUUID::description() const
{
    return QStringLiteral("<%1 %2> {%3}")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), stringRepresentation());
}

void KRWPUUID::encodeWithXMLArchiver(KRAXMLArchiver&, xmlNodePtr node, KRAVersion)
{
    SetStringValueOfNSAttributeOrRaise(node, KeyrackNamespace, "uid", stringRepresentation());
}

Ref<Object> KRWPUUID::initWithXMLUnarchiver(KRAXMLUnarchiver&, xmlNodePtr node, KRAVersion version)
{
    if (version <= kUUIDLastUnsupportedVersion)
        raiseException(ExceptionName::InternalInconsistency, QStringLiteral("Unexpected version"));
    const QString value = CreateStringValueOfAttribute(node, nullptr, "uid");
    if (value.isNull()) {
        KRULog(1, "KRWPUUID attribute not found");
        return nullptr;
    }
    QUuid uuid;
    if (!parseUUID(value, &uuid)) {
        // Raising here would lose the whole text that holds the identifier.
        KRULog(1, "KRWPUUID attribute not valid: %@", value);
        return nullptr;
    }
    m_uuid = uuid;
    return Ref<Object>::retain(this);
}
