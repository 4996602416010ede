#pragma once

#include "Dictionary.h"
#include "Object.h"
#include "Range.h"

/// The name of one animation chunk: its stage, z order and index, optional attributes, and the
/// range of chunks it stands for, (index, 1) until set otherwise.
class KRXChunkName : public Object {
    TV_OBJECT(KRXChunkName)
public:
    /// The attributes are copied.
    static Ref<KRXChunkName> chunkNameWithStage(int stage, int zOrder, int index, Dictionary* chunkAttributes);

    int stage() const noexcept { return m_stage; }
    int zOrder() const noexcept { return m_zOrder; }
    int index() const noexcept { return m_index; }
    Range range() const noexcept { return m_range; }
    void setRange(Range range) noexcept { m_range = range; }
    /// The attributes, or null.
    Dictionary* chunkAttributes() const noexcept { return m_chunkAttributes.get(); }

    /// "KRXChunkName (stage: 1, zOrder: 2, index: 3, attributes: …)".
    QString description() const override;

private:
    KRXChunkName(int stage, int zOrder, int index, Ref<Dictionary> chunkAttributes);

    int m_stage;
    int m_zOrder;
    int m_index;
    Ref<Dictionary> m_chunkAttributes;
    Range m_range;

protected:
    ~KRXChunkName() override = default;
};
