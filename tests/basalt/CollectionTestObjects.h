#pragma once

// Objects the collection tests send selectors to by name.

#include "Object.h"

#include <QString>
#include <QStringList>

namespace collectiontest {

/// Answers "name", "nameOrNil" (nil when its name is empty), "isVisible", "setVisible:",
/// "record:" and "record:with:" (which append what they were given to `calls`), "isEquivalent:"
/// (when made equivalent to a name) and "boolValue".
class Responder : public Object {
    TV_OBJECT(Responder)
public:
    static Ref<Responder> make(const QString& name, bool visible = false);

    QString name;
    bool visible = false;
    QString equivalentTo; // answers "isEquivalent:" only when set
    QStringList calls;

    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    QString description() const override { return name; }

protected:
    Responder() = default;
protected:
    ~Responder() override = default;
};

/// Answers "isEquivalent:" with whether the argument's description is `equivalentTo`.
class EquivalentResponder : public Responder {
    TV_OBJECT(EquivalentResponder)
public:
    static Ref<EquivalentResponder> make(const QString& name, const QString& equivalentTo);

private:
    EquivalentResponder() = default;
protected:
    ~EquivalentResponder() override = default;
};

/// Knows no selector at all.
class Mute : public Object {
    TV_OBJECT(Mute)
public:
    static Ref<Mute> make() { return Ref<Mute>::adopt(new Mute); }

private:
    Mute() = default;
protected:
    ~Mute() override = default;
};

/// The descriptions of the members, in order.
QStringList describe(const Object* collection);

} // namespace collectiontest
