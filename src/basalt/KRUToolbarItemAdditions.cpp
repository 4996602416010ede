#include "KRUToolbarItemAdditions.h"

#include "KRULog.h"

#include "Application.h"
#include "Image.h"
#include "ToolbarItem.h"
#include "Window.h"
#include "WindowController.h"

#include "Bundle.h"
#include "Dictionary.h"
#include "Exception.h"
#include "KeyValueCoding.h"
#include "Set.h"
#include "String.h"

namespace {

// The text of a setting, or a null QString when absent or empty.
QString toolbarItemSetting(const Dictionary& settings, const QString& key)
{
    Ref<String> value = settings.objectForKeyAs<String>(key);
    return value && !value->string().isEmpty() ? value->string() : QString();
}

QString toolbarItemLocalized(const Bundle& bundle, const QString& text)
{
    return bundle.localizedString(text, text);
}

} // namespace

void takeSettingsFromDictionary(ToolbarItem& item, const Dictionary& settings, WindowController* windowController,
    const Bundle* bundle)
{
    Ref<Bundle> mainBundle;
    if (!bundle) {
        mainBundle = Bundle::main();
        bundle = mainBundle.get();
    }
    if (QString help = toolbarItemSetting(settings, QStringLiteral("help")); !help.isNull()) {
        if (QString localized = toolbarItemLocalized(*bundle, help); !localized.isEmpty())
            item.setToolTip(localized);
    }
    if (QString image = toolbarItemSetting(settings, QStringLiteral("image")); !image.isNull())
        item.setImage(Image::named(image).get());
    if (QString label = toolbarItemSetting(settings, QStringLiteral("label")); !label.isNull()) {
        if (QString localized = toolbarItemLocalized(*bundle, label); !localized.isEmpty())
            item.setLabel(localized);
    }
    if (QString label = toolbarItemSetting(settings, QStringLiteral("paletteLabel")); !label.isNull()) {
        if (QString localized = toolbarItemLocalized(*bundle, label); !localized.isEmpty())
            item.setPaletteLabel(localized);
    }
    if (QString action = toolbarItemSetting(settings, QStringLiteral("action")); !action.isNull())
        item.setAction(Selector(action));
    const QString target = toolbarItemSetting(settings, QStringLiteral("target"));
    if (target.isNull())
        return;
    if (target == QLatin1String("FirstResponder")) {
        item.setTarget(nullptr);
    } else if (target == QLatin1String("Application")) {
        item.setTarget(Application::shared());
    } else if (target == QLatin1String("ApplicationDelegate")) {
        item.setTarget(Application::shared()->delegate());
    } else if (target == QLatin1String("WindowController")) {
        item.setTarget(windowController);
    } else if (target == QLatin1String("Window")) {
        item.setTarget(windowController ? windowController->window() : nullptr);
    } else {
        Ref<Object> found;
        try {
            found = windowController ? valueForKeyPath(windowController, target) : nullptr;
        } catch (const Exception&) {
            // A key the controller does not know yields nothing, as a nil on the way does.
        }
        if (!found) {
            KRULog(1, "Toolbar item \"%@\": couldn't find target object \"%@\" from window controller %@",
                item.itemIdentifier(), target, Ref<Object>::retain(windowController));
            return;
        }
        item.setTarget(found.get());
    }
}

Ref<Set> standardItemIdentifiers()
{
    static Ref<Set>* identifiers = new Ref<Set>(Set::make({str(ToolbarItemIdentifier::Separator),
        str(ToolbarItemIdentifier::Space), str(ToolbarItemIdentifier::FlexibleSpace),
        str(ToolbarItemIdentifier::ShowColors), str(ToolbarItemIdentifier::ShowFonts),
        str(ToolbarItemIdentifier::CustomizeToolbar), str(ToolbarItemIdentifier::Print)}));
    return *identifiers;
}

bool isStandard(const ToolbarItem& item)
{
    return standardItemIdentifiers()->containsObject(str(item.itemIdentifier()).get());
}
