#include "KRUNibLoader.h"

#include "Bundle.h"
#include "Nib.h"

TV_DEFINE_CLASS(KRUNibLoader, Object)

Ref<KRUNibLoader> KRUNibLoader::create()
{
    return makeRef<KRUNibLoader>();
}

bool KRUNibLoader::loadNibNamed(const QString& name, Object* owner)
{
    if (name.isEmpty() || !owner)
        return false;
    QString bareName = name;
    if (bareName.endsWith(QLatin1String(".nib")))
        bareName.chop(4);
    if (bareName.isEmpty())
        return false;
    Ref<Nib> nib = Nib::createWithNibNamed(bareName, Bundle::forClass(owner->objectClass()).get());
    if (!nib)
        nib = Nib::createWithNibNamed(bareName, Bundle::main().get());
    if (!nib)
        return false;
    return loadNib(*nib, owner);
}

bool KRUNibLoader::loadNib(const Nib& nib, Object* owner)
{
    // The earlier load's objects go first, as the interface is built anew for the owner.
    std::vector<Ref<Object>> previous = std::move(m_topLevelObjects);
    m_topLevelObjects.clear();
    previous.clear();
    m_loaded = true;
    return nib.instantiateNibWithOwner(owner, &m_topLevelObjects);
}
