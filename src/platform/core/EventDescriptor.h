#pragma once

#include "FourCharCode.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

using DescriptorType = std::uint32_t;

namespace DescriptorTypeCode {
constexpr DescriptorType Text = fourCharCode("TEXT");           // UTF-8 bytes here
constexpr DescriptorType UnicodeText = fourCharCode("utxt");    // UTF-16 in native order
constexpr DescriptorType Boolean = fourCharCode("bool");
constexpr DescriptorType True = fourCharCode("true");
constexpr DescriptorType False = fourCharCode("fals");
constexpr DescriptorType SInt32 = fourCharCode("long");
constexpr DescriptorType List = fourCharCode("list");
constexpr DescriptorType Record = fourCharCode("reco");
constexpr DescriptorType Event = fourCharCode("aevt");
constexpr DescriptorType ProcessSerialNumber = fourCharCode("psn ");
constexpr DescriptorType Null = fourCharCode("null");
} // namespace DescriptorTypeCode

namespace EventKeyword {
constexpr DescriptorType DirectObject = fourCharCode("----");
} // namespace EventKeyword

/// A typed value of scripting events: a type code with its bytes, a list of descriptors (items
/// numbered from 1), a record of keyword parameters, or an event, which has a class and an
/// identifier, a target, keyword parameters and attributes. Main thread only.
class EventDescriptor : public Object {
    TV_OBJECT(EventDescriptor)
public:
    static Ref<EventDescriptor> descriptorWithDescriptorType(DescriptorType type, const QByteArray& data);
    /// UTF-16 text ('utxt').
    static Ref<EventDescriptor> descriptorWithString(const QString& string);
    static Ref<EventDescriptor> descriptorWithBoolean(bool value);
    static Ref<EventDescriptor> descriptorWithInt32(std::int32_t value);
    static Ref<EventDescriptor> listDescriptor();
    static Ref<EventDescriptor> recordDescriptor();
    static Ref<EventDescriptor> nullDescriptor();
    static Ref<EventDescriptor> appleEvent(DescriptorType eventClass, DescriptorType eventID, EventDescriptor* target,
        std::int32_t returnID, std::int32_t transactionID);

    DescriptorType descriptorType() const noexcept { return m_type; }
    const QByteArray& data() const noexcept { return m_data; }

    /// Text of 'TEXT' (UTF-8) or 'utxt'; numbers as decimal; null for other types.
    QString stringValue() const;
    /// 'true', 'fals', 'bool' (a non-zero byte) and 'long' (non-zero); false otherwise.
    bool booleanValue() const;
    std::int32_t int32Value() const;

    // Lists.
    int numberOfItems() const noexcept { return int(m_items.size()); }
    /// The item at a 1-based index, or null.
    EventDescriptor* descriptorAtIndex(int index) const;
    /// Puts the item at a 1-based index, moving later ones on; 0 or past the end appends.
    void insertDescriptor(EventDescriptor* descriptor, int index);

    // Keyword parameters of records and events.
    EventDescriptor* paramDescriptorForKeyword(DescriptorType keyword) const;
    void setParamDescriptor(EventDescriptor* descriptor, DescriptorType keyword);

    // Events.
    DescriptorType eventClass() const noexcept { return m_eventClass; }
    DescriptorType eventID() const noexcept { return m_eventID; }
    EventDescriptor* target() const noexcept { return m_target.get(); }
    std::int32_t returnID() const noexcept { return m_returnID; }
    std::int32_t transactionID() const noexcept { return m_transactionID; }
    EventDescriptor* attributeDescriptorForKeyword(DescriptorType keyword) const;
    void setAttributeDescriptor(EventDescriptor* descriptor, DescriptorType keyword);

    QString description() const override;

    /// The descriptor with everything it holds as bytes for another process (numbers big-endian).
    QByteArray flattened() const;
    /// A descriptor read back from `flattened()` bytes; null for bytes that are not one whole
    /// descriptor, or nest deeper than `MaximumFlattenedDepth`.
    static Ref<EventDescriptor> unflatten(const QByteArray& bytes);
    static constexpr int MaximumFlattenedDepth = 64;

protected:
    EventDescriptor(DescriptorType type, QByteArray data);
    ~EventDescriptor() override;

private:
    DescriptorType m_type;
    QByteArray m_data;
    std::vector<Ref<EventDescriptor>> m_items;
    std::map<DescriptorType, Ref<EventDescriptor>> m_params;
    std::map<DescriptorType, Ref<EventDescriptor>> m_attributes;
    DescriptorType m_eventClass = 0;
    DescriptorType m_eventID = 0;
    Ref<EventDescriptor> m_target;
    std::int32_t m_returnID = 0;
    std::int32_t m_transactionID = 0;
};
