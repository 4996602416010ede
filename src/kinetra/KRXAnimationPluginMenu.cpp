#include "KRXAnimationPluginMenu.h"

#include "Menu.h"
#include "MenuItem.h"
#include "PopUpButton.h"

#include "MutableArray.h"
#include "MutableDictionary.h"
#include "Number.h"
#include "Range.h"
#include "String.h"

TV_DEFINE_CLASS(KRXAnimationPluginMenu, Object)

KRXAnimationPluginMenu::KRXAnimationPluginMenu()
    : _stringToValueMap(MutableDictionary::make())
    , _valueToStringMap(MutableDictionary::make())
    , _strings(MutableArray::make())
    , _values(MutableArray::make())
{
}

Ref<KRXAnimationPluginMenu> KRXAnimationPluginMenu::createAnimationPluginMenu()
{
    return Ref<KRXAnimationPluginMenu>::adopt(new KRXAnimationPluginMenu);
}

void KRXAnimationPluginMenu::addItemWithValue(Ref<Object> value, const QString& localizedMenuString)
{
    if (!value)
        return;
    Ref<String> string = String::make(localizedMenuString);
    _strings->addObject(string);
    _values->addObject(value);
    _stringToValueMap->setObject(value, string);
    _valueToStringMap->setObject(string, value);
}

void KRXAnimationPluginMenu::addItemWithValue(int value, const QString& localizedMenuString)
{
    addItemWithValue(Number::fromInt(value), localizedMenuString);
}

void KRXAnimationPluginMenu::setDefaultValue(Ref<Object> value)
{
    _defaultValue = std::move(value);
}

void KRXAnimationPluginMenu::setDefaultValue(int value)
{
    setDefaultValue(Number::fromInt(value));
}

unsigned KRXAnimationPluginMenu::defaultValueIndex() const
{
    if (!_defaultValue)
        return 0;
    return _values->indexOfObject(_defaultValue.get());
}

std::size_t KRXAnimationPluginMenu::count() const
{
    return _strings->count();
}

Array* KRXAnimationPluginMenu::allValues() const
{
    return _values.get();
}

Array* KRXAnimationPluginMenu::allMenuStrings() const
{
    return _strings.get();
}

QString KRXAnimationPluginMenu::menuStringForValue(const Object* value) const
{
    if (!value)
        return {};
    auto* string = objectCast<String>(_valueToStringMap->objectForKey(value).get());
    return string ? string->string() : QString();
}

Ref<Object> KRXAnimationPluginMenu::valueForMenuString(const QString& menuString) const
{
    return _stringToValueMap->objectForKey(menuString);
}

void KRXAnimationPluginMenu::populatePopUp(PopUpButton* popUp) const
{
    if (!popUp)
        return;
    popUp->removeAllItems();
    for (std::size_t i = 0; i < _strings->count(); ++i) {
        const QString title = objectCast<String>(_strings->objectAtIndex(i))->string();
        if (title.isEmpty())
            popUp->menu()->addItem(MenuItem::separatorItem().get());
        else
            popUp->addItemWithTitle(title);
    }
}
