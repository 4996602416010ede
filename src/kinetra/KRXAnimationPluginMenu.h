#pragma once

#include "Object.h"

#include <QString>

class Array;
class MutableArray;
class MutableDictionary;
class PopUpButton;

/// The direction options an effect class offers: menu strings with their values (boxed direction
/// codes) in the order added, a value to preselect and a title. A host turns it into the items of
/// a pop-up button (`populatePopUp`).
class KRXAnimationPluginMenu : public Object {
    TV_OBJECT(KRXAnimationPluginMenu)
public:
    static Ref<KRXAnimationPluginMenu> createAnimationPluginMenu();

    /// Appends both; a repeated string or value takes over its map entry, the lists keep every item.
    void addItemWithValue(Ref<Object> value, const QString& localizedMenuString);
    void addItemWithValue(int value, const QString& localizedMenuString);
    void setDefaultValue(Ref<Object> value);
    void setDefaultValue(int value);
    Object* defaultValue() const noexcept { return _defaultValue.get(); }
    /// 0 without a default, else its index among the values (Range::NotFound when absent).
    unsigned defaultValueIndex() const;
    std::size_t count() const;
    Array* allValues() const;
    Array* allMenuStrings() const;
    QString menuStringForValue(const Object* value) const;
    Ref<Object> valueForMenuString(const QString& menuString) const;
    QString localizedMenuTitle() const { return _menuTitle; }
    void setLocalizedMenuTitle(const QString& title) { _menuTitle = title; }
    /// Replaces the pop-up's items with one per string, in order; an empty string becomes a
    /// separator item.
    void populatePopUp(PopUpButton* popUp) const;

private:
    KRXAnimationPluginMenu();

    Ref<MutableDictionary> _stringToValueMap;
    Ref<MutableDictionary> _valueToStringMap;
    Ref<MutableArray> _strings;
    Ref<MutableArray> _values;
    Ref<Object> _defaultValue;
    QString _menuTitle;

protected:
    ~KRXAnimationPluginMenu() override = default;
};
