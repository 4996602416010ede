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
