#pragma once

#include "Object.h"

#include <QString>

#include <functional>
#include <vector>

class Bundle;

/// An interface file: here an interface built in code, registered under the file's name in the
/// bundle it belongs to, so that code which opens interface files by name and bundle finds it as
/// it would find a file. Instantiating it runs its builder with the owner: the builder makes the
/// objects, connects the owner's outlets and the controls' targets and actions, and answers the
/// top-level objects, which the caller then owns.
class Nib : public Object {
    TV_OBJECT(Nib)
public:
    /// Builds the interface for `owner` (the file's owner; may be null) and answers its
    /// top-level objects.
    using Builder = std::function<std::vector<Ref<Object>>(Object* owner)>;

    /// Registers the interface `name` (without the extension "nib") of the bundle; a second
    /// registration of the same name replaces the first.
    static void registerNib(const Bundle& bundle, const QString& name, Builder builder);
    /// Takes the interface out again (tests register interfaces of their own).
    static void unregisterNib(const Bundle& bundle, const QString& name);
    /// Whether the bundle holds the interface `name` (without the extension).
    static bool bundleHasNib(const Bundle& bundle, const QString& name);

    /// The interface `name` of the bundle (the main bundle when null), or null when it has none.
    static Ref<Nib> createWithNibNamed(const QString& name, const Bundle* bundle);

    QString name() const { return m_name; }
    /// Builds the interface with the owner and puts its top-level objects in `topLevelObjects`
    /// (when given). Answers false when the builder raised; nothing is kept then.
    bool instantiateNibWithOwner(Object* owner, std::vector<Ref<Object>>* topLevelObjects) const;

protected:
    ~Nib() override = default;

private:
    Nib(const QString& name, Builder builder);

    QString m_name;
    Builder m_builder;
};
