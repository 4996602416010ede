#include "DataConsumer.h"

TV_DEFINE_CLASS(DataConsumer, Object)

Ref<DataConsumer> DataConsumer::create(void* info, const Callbacks& callbacks)
{
    return Ref<DataConsumer>::adopt(new DataConsumer(info, callbacks));
}

std::size_t DataConsumer::putBytes(const void* buffer, std::size_t count)
{
    return m_callbacks.putBytes ? m_callbacks.putBytes(m_info, buffer, count) : 0;
}

DataConsumer::~DataConsumer()
{
    if (m_callbacks.releaseConsumer)
        m_callbacks.releaseConsumer(m_info);
}
