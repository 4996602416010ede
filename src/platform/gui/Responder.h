#pragma once

#include "Accessibility.h"
#include "Object.h"
#include "WeakRef.h"

#include <QString>
#include <QStringList>

#include <vector>

class Event;
class TextInputContext;

/// An object in a responder chain: views, windows, window controllers and the application.
/// Events that a responder does not handle go on to its next responder; at the end of the chain
/// they are dropped (a key press beeps).
///
/// Actions ("copy:", "moveLeft:") are the run-time's methods: a class answers an action when its
/// method table (or a superclass's) holds the selector, and the method runs with the sender as
/// its one argument. `addActionMethod` puts a member function there.
///
/// The next responder is not retained: a view's is its superview, a window's its controller, and
/// each of them outlives the link or resets it.
///
/// Every responder is an accessibility element (`Accessibility`); views, windows and the
/// application answer as the toolkit's do, other responders are ignored.
class Responder : public Object, public Accessibility {
    TV_OBJECT(Responder)
public:
    Responder* nextResponder() const { return m_nextResponder.lock().get(); }
    virtual void setNextResponder(Responder* responder);

    /// Performs the action with the argument when this responder answers it, else asks the next
    /// responder. Answers whether some responder performed it.
    virtual bool tryToPerform(Selector action, Object* argument);
    /// Whether this object's class answers the action; the dispatch of actions asks this.
    virtual bool respondsToAction(Selector action) const { return respondsToSelector(action); }

    // First responder status, which the window asks for before it changes it.
    virtual bool acceptsFirstResponder() { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Events. Each passes the event to the next responder unless overridden.
    virtual void mouseDown(Event* event);
    virtual void mouseDragged(Event* event);
    virtual void mouseUp(Event* event);
    virtual void mouseMoved(Event* event);
    virtual void mouseEntered(Event* event);
    virtual void mouseExited(Event* event);
    virtual void rightMouseDown(Event* event);
    virtual void rightMouseDragged(Event* event);
    virtual void rightMouseUp(Event* event);
    virtual void otherMouseDown(Event* event);
    virtual void otherMouseDragged(Event* event);
    virtual void otherMouseUp(Event* event);
    virtual void scrollWheel(Event* event);
    virtual void keyDown(Event* event);
    virtual void keyUp(Event* event);
    virtual void flagsChanged(Event* event);
    virtual void cursorUpdate(Event* event);
    /// Answers whether the key press was a key equivalent this responder handled; false here.
    virtual bool performKeyEquivalent(Event* event) { return false; }

    /// What happens to an event that reached the end of the chain: a key press beeps, anything
    /// else is dropped.
    virtual void noResponderFor(Selector eventSelector);

    /// Runs the key presses through the key bindings: a bound key performs its commands through
    /// `doCommandBySelector`, a key that gives text inserts it through `insertText`.
    virtual void interpretKeyEvents(const std::vector<Ref<Event>>& events);
    /// Performs the command on this responder or along the chain (`tryToPerform` with this
    /// responder as the argument); beeps when nobody answers it.
    virtual void doCommandBySelector(Selector selector);
    /// Passes the text on along the chain; at the end of the chain it is dropped with a beep.
    virtual void insertText(const QString& text);
    /// The input-method context of a responder that takes composed text; none here.
    virtual TextInputContext* inputContext() { return nullptr; }

    /// The selectors the key bindings give for a key press: the table's entry for its
    /// characters ignoring modifiers with the modifier prefixes, or none.
    static QStringList commandsForKeyEvent(const Event& event);
    /// The key string of the binding table for a key and modifier flags ("^~$@#" prefixes).
    static QString keyBindingKey(const QString& characters, unsigned modifierFlags);

    /// Puts a member function in the class's method table as an action taking the sender.
    template <class T>
    static void addActionMethod(const char* selector, void (T::*method)(Object* sender))
    {
        T::staticClass().addMethod(Selector(selector), [method](Object& self, const Arguments& arguments) -> Ref<Object> {
            (static_cast<T&>(self).*method)(arguments.empty() ? nullptr : arguments.front().get());
            return nullptr;
        });
    }

protected:
    Responder() = default;
    ~Responder() override = default;

private:
    WeakRef<Responder> m_nextResponder;
};
