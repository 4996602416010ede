#include "KRDGraphicFrameDowgradeContainer.h"

#include "KRDAffineGeometry.h"
#include "KRDDrawableInfo.h"

#include "KRAXMLArchiver.h"

#include "MutableArray.h"

TV_DEFINE_CLASS(KRDGraphicFrameDowgradeContainer, Object)

const QString kKRDGraphicFrameDowgradeContainersKey = QStringLiteral("KRDGraphicFrameDowgradeContainers");

Ref<KRDGraphicFrameDowgradeContainer> KRDGraphicFrameDowgradeContainer::create(Object* realContainer,
                                                                               KRAXMLArchiver& archiver)
{
    Ref<KRDGraphicFrameDowgradeContainer> container
        = Ref<KRDGraphicFrameDowgradeContainer>::adopt(new KRDGraphicFrameDowgradeContainer(realContainer));
    Ref<MutableArray> containers = objectCast<MutableArray>(archiver.metadataForKey(kKRDGraphicFrameDowgradeContainersKey));
    if (!containers) {
        containers = MutableArray::make();
        archiver.setMetadata(containers, kKRDGraphicFrameDowgradeContainersKey);
    }
    containers->addObject(container);
    return container;
}

Object* KRDGraphicFrameDowgradeContainer::geometricContainer() const
{
    KRDGeometric* real = p_geometricContainer();
    return real ? real->geometricContainer() : nullptr;
}

Ref<KRDAffineGeometry> KRDGraphicFrameDowgradeContainer::geometry() const
{
    KRDGeometric* real = p_geometricContainer();
    return real ? real->geometry() : nullptr;
}

Ref<KRDAffineGeometry> KRDGraphicFrameDowgradeContainer::relativeGeometry() const
{
    KRDGeometric* real = p_geometricContainer();
    return real ? real->relativeGeometry() : nullptr;
}

Ref<KRDAffineGeometry> KRDGraphicFrameDowgradeContainer::geometryRelativeToObject(const KRDGeometric* object) const
{
    auto* real = dynamic_cast<KRDDrawableInfo*>(m_realContainer);
    return real ? real->geometryRelativeToObject(object) : nullptr;
}
