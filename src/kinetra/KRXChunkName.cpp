#include "KRXChunkName.h"

#include "Format.h"

TV_DEFINE_CLASS(KRXChunkName, Object)

KRXChunkName::KRXChunkName(int stage, int zOrder, int index, Ref<Dictionary> chunkAttributes)
    : m_stage(stage), m_zOrder(zOrder), m_index(index), m_chunkAttributes(std::move(chunkAttributes)),
      m_range(Range::make(std::uint32_t(index), 1))
{
}

Ref<KRXChunkName> KRXChunkName::chunkNameWithStage(int stage, int zOrder, int index, Dictionary* chunkAttributes)
{
    Ref<Dictionary> attributes = chunkAttributes ? objectCast<Dictionary>(chunkAttributes->copy()) : nullptr;
    return Ref<KRXChunkName>::adopt(new KRXChunkName(stage, zOrder, index, std::move(attributes)));
}

QString KRXChunkName::description() const
{
    return formatted("KRXChunkName (stage: %d, zOrder: %d, index: %d, attributes: %@)", m_stage, m_zOrder, m_index,
                     m_chunkAttributes);
}
