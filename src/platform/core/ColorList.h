#pragma once

#include "Color.h"

#include <QString>
#include <QStringList>

/// A named catalog of colours ("System", "Crayons", a library's own list), keys in the order they
/// were added. Lists are registered by name for the process; a colour taken from a list is a named
/// colour of the list's name and the key, standing for the colour stored under the key.
///
/// Lists are filled on the main thread before use; reading them from other threads afterwards is safe.
class ColorList : public Object {
    TV_OBJECT(ColorList)
public:
    static Ref<ColorList> create(const QString& name);

    /// The registered list of that name, or null.
    static Ref<ColorList> named(const QString& name);
    /// Registers a list under its name, replacing one of the same name.
    static void registerList(const Ref<ColorList>& list);
    static void unregisterList(const QString& name);

    QString name() const { return m_name; }
    QStringList allKeys() const { return m_keys; }
    /// Stores a colour under a key; a new key goes last, an existing one keeps its place.
    void setColor(const QString& key, const Ref<Color>& color);
    void removeColor(const QString& key);
    /// The named colour for the key, or null when the list has no such key.
    Ref<Color> color(const QString& key) const;

private:
    explicit ColorList(QString name) : m_name(std::move(name)) {}

    QString m_name;
    QStringList m_keys;
    QList<Ref<Color>> m_colors;
protected:
    ~ColorList() override = default;
};
