#pragma once

#include "KRDDrawableLayoutManager.h"

#include "Object.h"

/// The layout manager every drawable gets unless it lays itself out differently.
class KRDGenericLayoutManager : public Object, public KRDDrawableLayoutManager {
    TV_OBJECT(KRDGenericLayoutManager)
public:
    static Ref<KRDGenericLayoutManager> make() { return Ref<KRDGenericLayoutManager>::adopt(new KRDGenericLayoutManager); }

    KRDDrawableInfo* drawableInfo() const override { return m_drawable; }
    void setDrawableInfo(KRDDrawableInfo* drawable) override { m_drawable = drawable; }

protected:
    KRDGenericLayoutManager() = default;
    ~KRDGenericLayoutManager() override = default;

private:
    KRDDrawableInfo* m_drawable = nullptr;
};
