#pragma once

#include "KRDContainer.h"

#include "KRAVersion.h"
#include "KRAXMLTypes.h"

#include "KRWPAttachment.h"

class KRDDrawableInfo;

/// The text attachment that places a drawable inside a text storage. It owns the drawable; the
/// drawable points back at it as its owning attachment without owning it.
class KRDDrawableAttachment : public KRWPAttachment, public KRDContainer {
    TV_OBJECT(KRDDrawableAttachment)
public:
    /// An attachment holding the drawable (or none yet).
    static Ref<KRDDrawableAttachment> create(KRDDrawableInfo* drawable = nullptr);

    Object* drawable() const override;
    KRDDrawableInfo* drawableInfo() const noexcept { return m_drawable.get(); }
    /// Takes the drawable, making itself the drawable's owning attachment; a drawable it held
    /// before is let go and no longer points here.
    void setDrawable(KRDDrawableInfo* drawable);

    /// Where a drawable in text keeps its extra attributes: the old `mw` namespace in documents
    /// before the seventh generation, else `kr`.
    static xmlNsPtr extraInfoNamespaceForVersion(KRAVersion version);

    /// Layout in text follows the drawable; the attachment itself keeps nothing of the change.
    void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) override {}

protected:
    KRDDrawableAttachment() = default;
    ~KRDDrawableAttachment() override;

private:
    Ref<KRDDrawableInfo> m_drawable;
};
