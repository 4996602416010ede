// The page model's view of tagged drawables: which drawables of the page are the theme's named
// ones. A tagged drawable carries its key as its name, and loses the name when it leaves the page.

#include "RZPageModel.h"

#include "RZTaggedDrawables.h"
#include "TaggedDrawableData.h"

#include "KRDDrawableInfo.h"

QString RZPageModel::taggedDrawableKeyForDrawable(const KRDDrawableInfo& drawable) const
{
    const QString& name = drawable.name();
    if (name.isEmpty())
        return QString();
    if (RZTaggedDrawableKeys().contains(name) || RZRegisteredTaggedDrawableDataForKey(name))
        return name;
    return QString();
}
