#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>

/// A stable identity that text objects carry across copies and documents. Written upper-case in
/// the RFC 4122 form ("6F9619FF-8B86-D011-B42D-00C04FC964FF"); read in either case.
class KRWPUUID : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPUUID)
public:
    /// A new random identifier; raises "Failed to create uuid" when none can be made.
    static Ref<KRWPUUID> create();
    /// The identifier the string spells; anything else raises "Failed to create uuid".
    static Ref<KRWPUUID> createWithString(const QString& string);
    /// Keeps the given identifier; a null one gives a new random identifier, as `create`.
    static Ref<KRWPUUID> createWithUUID(const QUuid& uuid);
    /// An object waiting to be read from an archive.
    static Ref<KRWPUUID> createForReading();

    const QUuid& uuid() const noexcept { return m_uuid; }
    /// The 16 bytes in network order.
    std::array<std::uint8_t, 16> bytes() const;
    bool pCFUUIDBytesAreEqual(const std::array<std::uint8_t, 16>& bytes) const;

    /// The same object, none, another class: yes, no, no; else the 16 bytes compared.
    bool isEqual(const Object* other) const override;
    /// The ELF hash of the 16 bytes, so that hashes stay the same from run to run.
    std::size_t hash() const override;
    /// A new object with the same identifier.
    Ref<Object> copy() const override;
    QString stringRepresentation() const;
    QString description() const override;

    /// Writes the string form as "kr:uid" of the node.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Reads "uid" in any namespace. An absent or malformed value is logged and answers none, so
    /// that one bad identifier does not cost the text that holds it. Versions up to 62005080399
    /// raise "Unexpected version".
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPUUID() = default;
    ~KRWPUUID() override = default;

private:
    QUuid m_uuid;
};
