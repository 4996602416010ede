#include "Responder.h"

#include "Event.h"

#include "Array.h"
#include "Beep.h"
#include "Bundle.h"
#include "Dictionary.h"
#include "Log.h"
#include "PropertyList.h"
#include "String.h"

#include <mutex>

TV_DEFINE_CLASS(Responder, Object)

namespace {

// The binding table, read once from the library's resources; a missing or damaged table leaves
// every key unbound (text still goes in) and says so once.
const Dictionary* responderKeyBindingTable()
{
    static Ref<Dictionary> table;
    static std::once_flag once;
    std::call_once(once, [] {
        Ref<Bundle> bundle = Bundle::forLibrary(QStringLiteral("PlatformGui"));
        const QString path = bundle ? bundle->pathForResource(QStringLiteral("StandardKeyBinding"), QStringLiteral("dict"))
                                    : QString();
        QString message;
        if (!path.isEmpty())
            table = objectCast<Dictionary>(PropertyList::readFile(path, PropertyList::Mutability::Immutable, &message));
        if (!table) {
            logString(QStringLiteral("The key bindings could not be read (%1); keys give text only")
                          .arg(path.isEmpty() ? QStringLiteral("no StandardKeyBinding.dict") : message));
            table = Dictionary::make();
        }
    });
    return table.get();
}

QStringList responderCommandsOfEntry(const Ref<Object>& entry)
{
    QStringList commands;
    if (auto name = objectCast<String>(entry)) {
        commands << name->string();
    } else if (auto list = objectCast<Array>(entry)) {
        for (const Ref<Object>& item : *list) {
            if (auto itemName = objectCast<String>(item))
                commands << itemName->string();
        }
    }
    return commands;
}

// Text a key gives when it is not bound: printable characters typed without command or control.
bool responderKeyGivesText(const Event& event)
{
    if (event.modifierFlags() & (ModifierFlag::Command | ModifierFlag::Control))
        return false;
    const QString text = event.characters();
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0xF700 && c.unicode() <= 0xF8FF))
            return false;
    }
    return true;
}

} // namespace

void Responder::setNextResponder(Responder* responder)
{
    m_nextResponder = WeakRef<Responder>(responder);
}

bool Responder::tryToPerform(Selector action, Object* argument)
{
    if (respondsToAction(action)) {
        perform(action, {Ref<Object>::retain(argument)});
        return true;
    }
    Responder* next = nextResponder();
    return next && next->tryToPerform(action, argument);
}

#define TV_RESPONDER_PASS_ON(method, selectorName)                                                                     \
    void Responder::method(Event* event)                                                                               \
    {                                                                                                                  \
        if (Responder* next = nextResponder())                                                                         \
            next->method(event);                                                                                       \
        else                                                                                                           \
            noResponderFor(Selector(selectorName));                                                                    \
    }

TV_RESPONDER_PASS_ON(mouseDown, "mouseDown:")
TV_RESPONDER_PASS_ON(mouseDragged, "mouseDragged:")
TV_RESPONDER_PASS_ON(mouseUp, "mouseUp:")
TV_RESPONDER_PASS_ON(mouseMoved, "mouseMoved:")
TV_RESPONDER_PASS_ON(mouseEntered, "mouseEntered:")
TV_RESPONDER_PASS_ON(mouseExited, "mouseExited:")
TV_RESPONDER_PASS_ON(rightMouseDown, "rightMouseDown:")
TV_RESPONDER_PASS_ON(rightMouseDragged, "rightMouseDragged:")
TV_RESPONDER_PASS_ON(rightMouseUp, "rightMouseUp:")
TV_RESPONDER_PASS_ON(otherMouseDown, "otherMouseDown:")
TV_RESPONDER_PASS_ON(otherMouseDragged, "otherMouseDragged:")
TV_RESPONDER_PASS_ON(otherMouseUp, "otherMouseUp:")
TV_RESPONDER_PASS_ON(scrollWheel, "scrollWheel:")
TV_RESPONDER_PASS_ON(keyDown, "keyDown:")
TV_RESPONDER_PASS_ON(keyUp, "keyUp:")
TV_RESPONDER_PASS_ON(flagsChanged, "flagsChanged:")
TV_RESPONDER_PASS_ON(cursorUpdate, "cursorUpdate:")

#undef TV_RESPONDER_PASS_ON

void Responder::noResponderFor(Selector eventSelector)
{
    if (eventSelector == Selector("keyDown:"))
        beep();
}

QString Responder::keyBindingKey(const QString& characters, unsigned modifierFlags)
{
    QString key;
    if (modifierFlags & ModifierFlag::Control)
        key += u'^';
    if (modifierFlags & ModifierFlag::Option)
        key += u'~';
    if (modifierFlags & ModifierFlag::Shift)
        key += u'$';
    if (modifierFlags & ModifierFlag::Command)
        key += u'@';
    if (modifierFlags & ModifierFlag::NumericPad)
        key += u'#';
    return key + characters;
}

QStringList Responder::commandsForKeyEvent(const Event& event)
{
    const QString characters = event.charactersIgnoringModifiers();
    if (characters.isEmpty())
        return {};
    const Dictionary* table = responderKeyBindingTable();
    unsigned flags = event.modifierFlags();
    // Shift is part of a letter's own character ("A"), so a binding names it only for keys
    // without a case of their own; the numeric-pad flag is tried with and then without.
    if (characters.size() == 1 && characters.at(0).isLetter() && characters.at(0).isUpper())
        flags &= ~ModifierFlag::Shift;
    Ref<Object> entry = table->objectForKey(keyBindingKey(characters, flags));
    if (!entry && (flags & ModifierFlag::NumericPad))
        entry = table->objectForKey(keyBindingKey(characters, flags & ~ModifierFlag::NumericPad));
    return responderCommandsOfEntry(entry);
}

void Responder::interpretKeyEvents(const std::vector<Ref<Event>>& events)
{
    for (const Ref<Event>& event : events) {
        if (!event || event->type() != EventType::KeyDown)
            continue;
        const QStringList commands = commandsForKeyEvent(*event);
        if (!commands.isEmpty()) {
            for (const QString& command : commands)
                doCommandBySelector(Selector(command));
            continue;
        }
        if (responderKeyGivesText(*event))
            insertText(event->characters());
        else
            doCommandBySelector(Selector("noop:"));
    }
}

void Responder::doCommandBySelector(Selector selector)
{
    if (!tryToPerform(selector, this))
        beep();
}

void Responder::insertText(const QString& text)
{
    if (Responder* next = nextResponder())
        next->insertText(text);
    else
        beep();
}
