#include "KRUToolbarAdditions.h"

#include "KRULocalization.h"
#include "KRULog.h"

#include "Toolbar.h"
#include "ToolbarItem.h"

#include "Array.h"
#include "Bundle.h"
#include "MutableArray.h"
#include "MutableDictionary.h"
#include "PropertyList.h"
#include "String.h"

const QString KRToolbarAllItemIdentifiers = QStringLiteral("KRToolbarAllItemIdentifiers");
const QString KRToolbarDefaultItemIdentifiers = QStringLiteral("KRToolbarDefaultItemIdentifiers");
const QString KRToolbarCustomSheetWidth = QStringLiteral("KRToolbarCustomSheetWidth");

Ref<MutableDictionary> toolbarItemDescriptionsForToolbarWithIdentifier(const QString& identifier, const Bundle* bundle)
{
    Ref<MutableDictionary> result = MutableDictionary::make();
    Ref<Bundle> mainBundle;
    if (!bundle) {
        mainBundle = Bundle::main();
        bundle = mainBundle.get();
    }
    const QString path = bundle->pathForResource(identifier, QStringLiteral("toolbar"));
    if (path.isEmpty()) {
        KRULog(1, "Couldn't find path to toolbar plist for toolbar %@", identifier);
        return result;
    }
    Ref<Dictionary> read = objectCast<Dictionary>(PropertyList::readFile(path));
    Ref<Dictionary> plist = read ? objectCast<Dictionary>(KRULocalizedPList(read)) : nullptr;
    if (!plist) {
        KRULog(1, "Couldn't read toolbar plist %@", path);
        return result;
    }
    Ref<MutableArray> itemIdentifiers = MutableArray::make();
    if (Ref<Array> items = plist->objectForKeyAs<Array>(QStringLiteral("item array"))) {
        for (std::size_t i = 0; i < items->count(); ++i) {
            Ref<Dictionary> item = items->objectAtIndexAs<Dictionary>(i);
            Ref<String> itemIdentifier = item ? item->objectForKeyAs<String>(QStringLiteral("identifier")) : nullptr;
            if (!itemIdentifier)
                continue;
            result->setObject(item, itemIdentifier);
            itemIdentifiers->addObject(itemIdentifier);
        }
    }
    if (Ref<Object> ordered = plist->objectForKey(QStringLiteral("all ordered items identifiers")))
        result->setObject(ordered, KRToolbarAllItemIdentifiers);
    else
        result->setObject(itemIdentifiers->copy(), KRToolbarAllItemIdentifiers);
    if (Ref<Object> defaults = plist->objectForKey(QStringLiteral("default set"))) {
        result->setObject(defaults, KRToolbarDefaultItemIdentifiers);
    } else {
        // Such a file cannot be used as it stands; the toolbar starts without items rather than
        // failing.
        KRULog(1, "Toolbar plist %@ has no \"default set\"", path);
        result->setObject(Array::make(), KRToolbarDefaultItemIdentifiers);
    }
    if (Ref<Object> version = plist->objectForKey(QStringLiteral("toolbar version")))
        result->setObject(version, QStringLiteral("KRToolbarVersion"));
    if (Ref<Object> width = plist->objectForKey(QStringLiteral("customization sheet width")))
        result->setObject(width, KRToolbarCustomSheetWidth);
    return result;
}

Ref<MutableDictionary> toolbarItemDescriptions(const Toolbar& toolbar, const Bundle* bundle)
{
    return toolbarItemDescriptionsForToolbarWithIdentifier(toolbar.identifier(), bundle);
}

ToolbarItem* itemWithItemIdentifier(const Toolbar& toolbar, const QString& identifier)
{
    for (const Ref<ToolbarItem>& item : toolbar.items()) {
        if (item->itemIdentifier() == identifier)
            return item.get();
    }
    return nullptr;
}
