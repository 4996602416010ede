#pragma once

class Menu;
class Object;

/// The owner of a picture pop-up button hears when the button's choices are about to be shown:
/// its own pop-up (the menu is null then) or the menu of its toolbar item's text-only form.
class KRCPopUpButtonDelegate {
public:
    virtual ~KRCPopUpButtonDelegate() = default;
    virtual void popUpButtonWillActivate(Object* button, Menu* menu) {}
};
