#pragma once

#include "Object.h"

class KRDDrawableStorage;
class KRDLayer;

/// A guide the designer places on a page to align drawables to. Its layer and storage are set by
/// the layer and the page's owner, and cleared by them; neither is owned.
class KRDAlignmentGuideInfo : public Object {
    TV_OBJECT(KRDAlignmentGuideInfo)
public:
    static Ref<KRDAlignmentGuideInfo> make();

    KRDLayer* layer() const noexcept { return m_layer; }
    void setLayer(KRDLayer* layer) noexcept { m_layer = layer; }
    KRDDrawableStorage* storage() const noexcept { return m_storage; }
    void setStorage(KRDDrawableStorage* storage) noexcept { m_storage = storage; }

protected:
    KRDAlignmentGuideInfo() = default;
    ~KRDAlignmentGuideInfo() override = default;

private:
    KRDLayer* m_layer = nullptr;
    KRDDrawableStorage* m_storage = nullptr;
};
