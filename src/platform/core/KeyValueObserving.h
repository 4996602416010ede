#pragma once

// Key-value observing: an observer registered for a key path of an object hears every change of
// the value at the end of the path, with the old and the new value.
//
// Changes are announced around the change with `willChangeValueForKey` and
// `didChangeValueForKey`; `setValueForKey` (KeyValueCoding.h) does that itself, so a class's C++
// setter only announces when it is called directly. Announcements nest: whatever pairs run inside
// an outer pair, each observer hears one notice when the outermost pair ends.
//
// A key path "a.b" is watched link by link: the observed object's "a" and the "b" of whatever
// "a" currently is; when "a" changes, the watch moves on to the new object. A key may depend on
// others (`setKeyPathsForValuesAffectingKey`): observers of it hear of changes of those key paths
// too.
//
// Observers and observed objects are not retained. An observer removes itself before it goes; an
// observed object that goes first simply stops being heard. Main thread only.

#include "Dictionary.h"
#include "Object.h"

#include <QString>
#include <QStringList>

namespace KeyValueObservingOption {
constexpr unsigned New = 0x01;
constexpr unsigned Old = 0x02;
/// A first notice, with the current value as the new one, as the observer is added.
constexpr unsigned Initial = 0x04;
/// A notice before the change as well, marked with `NotificationIsPriorKey`.
constexpr unsigned Prior = 0x08;
} // namespace KeyValueObservingOption

/// The change kinds a notice reports under `KeyValueChangeKey::Kind`.
enum class KeyValueChange { Setting = 1, Insertion = 2, Removal = 3, Replacement = 4 };

namespace KeyValueChangeKey {
extern const QString Kind;              // "kind"
extern const QString New;               // "new"
extern const QString Old;               // "old"
extern const QString Indexes;           // "indexes"
extern const QString NotificationIsPrior; // "notificationIsPrior"
} // namespace KeyValueChangeKey

/// What hears key-value changes. A nil old or new value is `Null` in the change dictionary.
class KeyValueObserver {
public:
    virtual void observeValueForKeyPath(const QString& keyPath, Object* object, const Dictionary& change, void* context) = 0;

protected:
    ~KeyValueObserver() = default;
};

/// Registers the observer for the key path of the object; the same observer may be registered
/// several times, and hears once per registration.
void addObserver(Object* observed, KeyValueObserver* observer, const QString& keyPath, unsigned options = 0,
                 void* context = nullptr);
/// Removes the latest registration of the observer for the key path (and context, when given).
/// Raises NSRangeException when there is none.
void removeObserver(Object* observed, KeyValueObserver* observer, const QString& keyPath);
void removeObserver(Object* observed, KeyValueObserver* observer, const QString& keyPath, void* context);
/// Whether any observer watches the object (for checks before an object goes).
bool hasKeyValueObservers(const Object* observed);

void willChangeValueForKey(Object* object, const QString& key);
void didChangeValueForKey(Object* object, const QString& key);

/// Announces a change of the key around the function, as a setter does.
template <class F>
void changeValueForKey(Object* object, const QString& key, F&& change)
{
    willChangeValueForKey(object, key);
    change();
    didChangeValueForKey(object, key);
}

/// Says that the key's value of instances of the class depends on the key paths; subclasses
/// inherit it unless they say otherwise for the key.
void setKeyPathsForValuesAffectingKey(const Class& cls, const QString& key, const QStringList& keyPaths);
/// The key paths the key's value depends on, from the class or its nearest superclass that says.
QStringList keyPathsForValuesAffectingValueForKey(const Class& cls, const QString& key);
