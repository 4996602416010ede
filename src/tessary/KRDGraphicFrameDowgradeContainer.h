#pragma once

#include "KRDContainer.h"
#include "KRDGeometric.h"

#include "Object.h"

class KRAXMLArchiver;

/// Archiver metadata: the array that keeps every downgrade container of one archiving pass alive.
extern const QString kKRDGraphicFrameDowgradeContainersKey; // "KRDGraphicFrameDowgradeContainers"

/// The container of the substitutes written for a drawable that older readers cannot show: it
/// places them as the drawable's real container places the drawable, and hears nothing of their
/// changes. Each one is kept by the archiver's metadata for the whole pass.
class KRDGraphicFrameDowgradeContainer : public Object, public KRDContainer, public KRDGeometric {
    TV_OBJECT(KRDGraphicFrameDowgradeContainer)
public:
    /// A container standing in for `realContainer` (not retained; none for a drawable at the top).
    static Ref<KRDGraphicFrameDowgradeContainer> create(Object* realContainer, KRAXMLArchiver& archiver);

    Object* realContainer() const noexcept { return m_realContainer; }

    /// The real container's answers; none when it has no geometry.
    Object* geometricContainer() const override;
    Ref<KRDAffineGeometry> geometry() const override;
    Ref<KRDAffineGeometry> relativeGeometry() const override;
    Ref<KRDAffineGeometry> geometryRelativeToObject(const KRDGeometric* object) const;
    void geometricContainerPropertiesChanged(const Set& properties) override {}
    void drawablePropertiesChanged(KRDDrawableInfo& drawable, const Set& properties) override {}

protected:
    explicit KRDGraphicFrameDowgradeContainer(Object* realContainer) : m_realContainer(realContainer) {}
    ~KRDGraphicFrameDowgradeContainer() override = default;

private:
    KRDGeometric* p_geometricContainer() const { return dynamic_cast<KRDGeometric*>(m_realContainer); }

    Object* m_realContainer;
};
