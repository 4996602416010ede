#pragma once

// Small model objects that the undo tests register records for.

#include "Object.h"

#include <QString>
#include <QStringList>

#include <functional>

class UndoManager;

/// The reason of the exception that the action raises; null when it raises none.
QString reasonOf(const std::function<void()>& action);

/// Records every "note:" it receives, in order, in one journal shared by all probes.
class UndoProbe : public Object {
    TV_OBJECT(UndoProbe)
public:
    static Ref<UndoProbe> make(QString name = {});
    static Selector noteSelector();
    /// The journal: "<probe name>:<argument description>" per call.
    static QStringList& journal();

    QString name() const { return m_name; }

private:
    explicit UndoProbe(QString name) : m_name(std::move(name)) {}
    QString m_name;
protected:
    ~UndoProbe() override = default;
};

/// An argument that counts the pruning notices it is given.
class PruneProbe : public Object {
    TV_OBJECT(PruneProbe)
public:
    static Ref<PruneProbe> make(QString label = {});
    int prunes = 0;
    QString label;
    QString description() const override { return label; }
protected:
    ~PruneProbe() override = default;
};

/// A model object whose title setter registers its inverse with an undo manager.
class TitledThing : public Object {
    TV_OBJECT(TitledThing)
public:
    static Ref<TitledThing> make(UndoManager* manager, QString title = {});
    static Selector setTitleSelector();

    QString title() const { return m_title; }
    void setTitle(const QString& title);

private:
    TitledThing(UndoManager* manager, QString title) : m_manager(manager), m_title(std::move(title)) {}
    UndoManager* m_manager;
    QString m_title;
protected:
    ~TitledThing() override = default;
};
