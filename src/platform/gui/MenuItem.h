#pragma once

#include "UserInterfaceValidation.h"

#include "Object.h"
#include "WeakRef.h"

#include <QString>

#include <memory>

class AttributedString;
class Event;
class Image;
class Menu;
class QAction;

/// One item of a menu: a title (plain, or attributed, which wins when shown), an image, a tag, a
/// represented object, a state (-1 mixed, 0 off, 1 on, shown as a check mark), enabled and hidden
/// flags, a key equivalent with its modifier mask, a target and an action, and optionally a
/// submenu. A separator is an item of its own kind (`separatorItem`).
///
/// The item is the model; its `QAction` (made on first use) mirrors it, and triggering that action
/// performs the item through its menu. The target is not retained (a weak reference); the menu
/// that holds the item is its owner and is not retained either.
class MenuItem : public Object, public ValidatedUserInterfaceItem {
    TV_OBJECT(MenuItem)
public:
    static Ref<MenuItem> create(const QString& title = QString(), Selector action = Selector(), const QString& keyEquivalent = QString());
    static Ref<MenuItem> separatorItem();

    bool isSeparatorItem() const noexcept { return m_separator; }

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    AttributedString* attributedTitle() const { return m_attributedTitle.get(); }
    /// Null goes back to the plain title.
    void setAttributedTitle(AttributedString* title);
    Image* image() const;
    void setImage(Image* image);

    int tag() const override { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    Object* representedObject() const { return m_representedObject.get(); }
    void setRepresentedObject(Object* object) { m_representedObject = Ref<Object>::retain(object); }
    int state() const noexcept { return m_state; }
    /// Any positive state counts as on.
    void setState(int state);

    bool isEnabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHidden() const noexcept { return m_hidden; }
    void setHidden(bool hidden);
    /// Hidden itself or in a hidden item's submenu.
    bool isHiddenOrHasHiddenAncestor() const;

    /// The key, as the characters ignoring modifiers that press it ("s", "=").
    QString keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString& key);
    /// `ModifierFlag` bits; command unless set.
    unsigned keyEquivalentModifierMask() const noexcept { return m_keyEquivalentModifiers; }
    void setKeyEquivalentModifierMask(unsigned mask);
    /// Whether the key press (its characters ignoring modifiers and its device-independent
    /// modifiers other than caps lock and the numeric pad) is this item's key equivalent.
    bool matchesKeyEquivalent(const Event& event) const;

    Object* target() const { return m_target.lock().get(); }
    void setTarget(Object* target) { m_target = WeakRef<Object>(target); }
    Selector action() const override { return m_action; }
    void setAction(Selector action) { m_action = action; }

    Menu* submenu() const;
    bool hasSubmenu() const { return submenu() != nullptr; }
    /// The item takes the submenu, which may not belong to another item.
    void setSubmenu(Menu* submenu);
    /// The menu holding the item, or null.
    Menu* menu() const noexcept { return m_menu; }

    /// The Qt action that shows the item; its triggering performs the item.
    QAction* qAction();

    /// A new item with the same settings, in no menu, with a copy of the submenu.
    Ref<Object> copy() const override;

protected:
    MenuItem(const QString& title, Selector action, const QString& keyEquivalent, bool separator);
    ~MenuItem() override;

private:
    friend class Menu;
    void syncAction();
    void setMenu(Menu* menu) { m_menu = menu; }

    QString m_title;
    Ref<AttributedString> m_attributedTitle;
    Ref<Image> m_image;
    int m_tag = 0;
    Ref<Object> m_representedObject;
    int m_state = 0;
    bool m_enabled = true;
    bool m_hidden = false;
    bool m_separator = false;
    QString m_keyEquivalent;
    unsigned m_keyEquivalentModifiers;
    WeakRef<Object> m_target;
    Selector m_action;
    Ref<Menu> m_submenu;
    Menu* m_menu = nullptr;
    std::unique_ptr<QAction> m_qAction;
};
