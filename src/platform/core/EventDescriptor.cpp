#include "EventDescriptor.h"

#include <cstring>

TV_DEFINE_CLASS(EventDescriptor, Object)

namespace {

QString eventDescriptorCodeText(DescriptorType code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(QChar(char16_t((code >> shift) & 0xFF)));
    return text;
}

} // namespace

EventDescriptor::EventDescriptor(DescriptorType type, QByteArray data) : m_type(type), m_data(std::move(data)) {}
EventDescriptor::~EventDescriptor() = default;

Ref<EventDescriptor> EventDescriptor::descriptorWithDescriptorType(DescriptorType type, const QByteArray& data)
{
    return Ref<EventDescriptor>::adopt(new EventDescriptor(type, data));
}

Ref<EventDescriptor> EventDescriptor::descriptorWithString(const QString& string)
{
    return descriptorWithDescriptorType(DescriptorTypeCode::UnicodeText,
        QByteArray(reinterpret_cast<const char*>(string.utf16()), string.size() * 2));
}

Ref<EventDescriptor> EventDescriptor::descriptorWithBoolean(bool value)
{
    return descriptorWithDescriptorType(DescriptorTypeCode::Boolean, QByteArray(1, value ? '\1' : '\0'));
}

Ref<EventDescriptor> EventDescriptor::descriptorWithInt32(std::int32_t value)
{
    return descriptorWithDescriptorType(DescriptorTypeCode::SInt32,
        QByteArray(reinterpret_cast<const char*>(&value), sizeof value));
}

Ref<EventDescriptor> EventDescriptor::listDescriptor()
{
    return descriptorWithDescriptorType(DescriptorTypeCode::List, {});
}

Ref<EventDescriptor> EventDescriptor::recordDescriptor()
{
    return descriptorWithDescriptorType(DescriptorTypeCode::Record, {});
}

Ref<EventDescriptor> EventDescriptor::nullDescriptor()
{
    return descriptorWithDescriptorType(DescriptorTypeCode::Null, {});
}

Ref<EventDescriptor> EventDescriptor::appleEvent(DescriptorType eventClass, DescriptorType eventID,
    EventDescriptor* target, std::int32_t returnID, std::int32_t transactionID)
{
    Ref<EventDescriptor> event = descriptorWithDescriptorType(DescriptorTypeCode::Event, {});
    event->m_eventClass = eventClass;
    event->m_eventID = eventID;
    event->m_target = Ref<EventDescriptor>::retain(target);
    event->m_returnID = returnID;
    event->m_transactionID = transactionID;
    return event;
}

QString EventDescriptor::stringValue() const
{
    switch (m_type) {
    case DescriptorTypeCode::Text:
        return QString::fromUtf8(m_data);
    case DescriptorTypeCode::UnicodeText:
        return QString(reinterpret_cast<const QChar*>(m_data.constData()), m_data.size() / 2);
    case DescriptorTypeCode::SInt32:
        return QString::number(int32Value());
    default:
        return QString();
    }
}

bool EventDescriptor::booleanValue() const
{
    switch (m_type) {
    case DescriptorTypeCode::True:
        return true;
    case DescriptorTypeCode::Boolean:
        return !m_data.isEmpty() && m_data.at(0) != 0;
    case DescriptorTypeCode::SInt32:
        return int32Value() != 0;
    default:
        return false;
    }
}

std::int32_t EventDescriptor::int32Value() const
{
    if (m_type == DescriptorTypeCode::True || m_type == DescriptorTypeCode::Boolean)
        return booleanValue() ? 1 : 0;
    if (m_type != DescriptorTypeCode::SInt32 || m_data.size() != sizeof(std::int32_t))
        return 0;
    std::int32_t value = 0;
    std::memcpy(&value, m_data.constData(), sizeof value);
    return value;
}

EventDescriptor* EventDescriptor::descriptorAtIndex(int index) const
{
    return index >= 1 && index <= numberOfItems() ? m_items[std::size_t(index - 1)].get() : nullptr;
}

void EventDescriptor::insertDescriptor(EventDescriptor* descriptor, int index)
{
    if (!descriptor)
        return;
    Ref<EventDescriptor> item = Ref<EventDescriptor>::retain(descriptor);
    if (index < 1 || index > numberOfItems())
        m_items.push_back(std::move(item));
    else
        m_items.insert(m_items.begin() + (index - 1), std::move(item));
}

EventDescriptor* EventDescriptor::paramDescriptorForKeyword(DescriptorType keyword) const
{
    const auto found = m_params.find(keyword);
    return found == m_params.end() ? nullptr : found->second.get();
}

void EventDescriptor::setParamDescriptor(EventDescriptor* descriptor, DescriptorType keyword)
{
    if (descriptor)
        m_params[keyword] = Ref<EventDescriptor>::retain(descriptor);
    else
        m_params.erase(keyword);
}

EventDescriptor* EventDescriptor::attributeDescriptorForKeyword(DescriptorType keyword) const
{
    const auto found = m_attributes.find(keyword);
    return found == m_attributes.end() ? nullptr : found->second.get();
}

void EventDescriptor::setAttributeDescriptor(EventDescriptor* descriptor, DescriptorType keyword)
{
    if (descriptor)
        m_attributes[keyword] = Ref<EventDescriptor>::retain(descriptor);
    else
        m_attributes.erase(keyword);
}

QString EventDescriptor::description() const
{
    if (m_type == DescriptorTypeCode::Event)
        return QStringLiteral("<EventDescriptor '%1'/'%2'>").arg(eventDescriptorCodeText(m_eventClass),
            eventDescriptorCodeText(m_eventID));
    return QStringLiteral("<EventDescriptor '%1' %2 bytes, %3 items>")
        .arg(eventDescriptorCodeText(m_type))
        .arg(m_data.size())
        .arg(numberOfItems());
}

// Flattened form: type, data length and data; the items; the keyword parameters and the
// attributes as keyword and descriptor; for events, class, identifier, return and transaction
// identifiers and the target when there is one. Counts and lengths are 32-bit big-endian.
namespace {

void flattenDescriptorWord(QByteArray& out, std::uint32_t value)
{
    const char bytes[4] = { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    out.append(bytes, 4);
}

class FlattenedDescriptorReader {
public:
    explicit FlattenedDescriptorReader(const QByteArray& bytes) : m_bytes(bytes) {}

    bool word(std::uint32_t* value)
    {
        if (m_bytes.size() - m_position < 4)
            return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(m_bytes.constData() + m_position);
        *value = (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
            | std::uint32_t(bytes[3]);
        m_position += 4;
        return true;
    }
    bool bytes(std::uint32_t length, QByteArray* value)
    {
        if (std::uint64_t(m_bytes.size() - m_position) < length)
            return false;
        *value = m_bytes.mid(m_position, qsizetype(length));
        m_position += qsizetype(length);
        return true;
    }
    // A count of entries that each take at least `smallest` bytes must fit in what is left.
    bool count(std::uint32_t* value, std::uint32_t smallest)
    {
        return word(value) && std::uint64_t(*value) * smallest <= std::uint64_t(m_bytes.size() - m_position);
    }
    bool atEnd() const { return m_position == m_bytes.size(); }

private:
    const QByteArray& m_bytes;
    qsizetype m_position = 0;
};

// The smallest flattened descriptor: type, length and three counts, and the event flag.
constexpr std::uint32_t smallestFlattenedDescriptor = 21;

} // namespace

QByteArray EventDescriptor::flattened() const
{
    QByteArray out;
    flattenDescriptorWord(out, m_type);
    flattenDescriptorWord(out, std::uint32_t(m_data.size()));
    out.append(m_data);
    flattenDescriptorWord(out, std::uint32_t(m_items.size()));
    for (const Ref<EventDescriptor>& item : m_items)
        out.append(item->flattened());
    for (const auto* table : { &m_params, &m_attributes }) {
        flattenDescriptorWord(out, std::uint32_t(table->size()));
        for (const auto& [keyword, descriptor] : *table) {
            flattenDescriptorWord(out, keyword);
            out.append(descriptor->flattened());
        }
    }
    const bool isEvent = m_type == DescriptorTypeCode::Event;
    out.append(char(isEvent ? 1 : 0));
    if (isEvent) {
        flattenDescriptorWord(out, m_eventClass);
        flattenDescriptorWord(out, m_eventID);
        flattenDescriptorWord(out, std::uint32_t(m_returnID));
        flattenDescriptorWord(out, std::uint32_t(m_transactionID));
        out.append(char(m_target ? 1 : 0));
        if (m_target)
            out.append(m_target->flattened());
    }
    return out;
}

namespace {

Ref<EventDescriptor> readFlattenedDescriptor(FlattenedDescriptorReader& reader, int depth)
{
    if (depth > EventDescriptor::MaximumFlattenedDepth)
        return {};
    std::uint32_t type = 0, length = 0, items = 0;
    QByteArray data;
    if (!reader.word(&type) || !reader.word(&length) || !reader.bytes(length, &data))
        return {};
    std::vector<Ref<EventDescriptor>> list;
    if (!reader.count(&items, smallestFlattenedDescriptor))
        return {};
    for (std::uint32_t index = 0; index < items; ++index) {
        Ref<EventDescriptor> item = readFlattenedDescriptor(reader, depth + 1);
        if (!item)
            return {};
        list.push_back(std::move(item));
    }
    std::vector<std::pair<DescriptorType, Ref<EventDescriptor>>> tables[2];
    for (auto& table : tables) {
        std::uint32_t entries = 0;
        if (!reader.count(&entries, 4 + smallestFlattenedDescriptor))
            return {};
        for (std::uint32_t index = 0; index < entries; ++index) {
            std::uint32_t keyword = 0;
            if (!reader.word(&keyword))
                return {};
            Ref<EventDescriptor> value = readFlattenedDescriptor(reader, depth + 1);
            if (!value)
                return {};
            table.emplace_back(keyword, std::move(value));
        }
    }
    QByteArray flag;
    if (!reader.bytes(1, &flag) || (flag[0] != 0 && flag[0] != 1) || (flag[0] == 1) != (type == DescriptorTypeCode::Event))
        return {};
    Ref<EventDescriptor> descriptor;
    if (flag[0] == 1) {
        std::uint32_t eventClass = 0, eventID = 0, returnID = 0, transactionID = 0;
        QByteArray hasTarget;
        if (!reader.word(&eventClass) || !reader.word(&eventID) || !reader.word(&returnID) || !reader.word(&transactionID)
            || !reader.bytes(1, &hasTarget) || (hasTarget[0] != 0 && hasTarget[0] != 1))
            return {};
        Ref<EventDescriptor> target;
        if (hasTarget[0] == 1 && !(target = readFlattenedDescriptor(reader, depth + 1)))
            return {};
        descriptor = EventDescriptor::appleEvent(eventClass, eventID, target.get(), std::int32_t(returnID),
            std::int32_t(transactionID));
        if (!data.isEmpty())
            return {};
    } else {
        descriptor = EventDescriptor::descriptorWithDescriptorType(type, data);
    }
    for (const Ref<EventDescriptor>& item : list)
        descriptor->insertDescriptor(item.get(), 0);
    for (const auto& [keyword, value] : tables[0])
        descriptor->setParamDescriptor(value.get(), keyword);
    for (const auto& [keyword, value] : tables[1])
        descriptor->setAttributeDescriptor(value.get(), keyword);
    return descriptor;
}

} // namespace

Ref<EventDescriptor> EventDescriptor::unflatten(const QByteArray& bytes)
{
    FlattenedDescriptorReader reader(bytes);
    Ref<EventDescriptor> descriptor = readFlattenedDescriptor(reader, 0);
    return descriptor && reader.atEnd() ? descriptor : Ref<EventDescriptor>();
}
