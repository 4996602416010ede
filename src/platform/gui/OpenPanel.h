#pragma once

#include "Object.h"

#include <QString>
#include <QStringList>

/// The panel in which the user chooses files to open: where it starts, whether several files may
/// be chosen, an optional delegate, and, once run, the chosen paths. It is run through the
/// `Presenter`, so tests answer it from a script.
class OpenPanel : public Object {
    TV_OBJECT(OpenPanel)
public:
    static Ref<OpenPanel> create();

    /// The folder the panel starts in; null for the panel's own choice.
    QString directory() const { return m_directory; }
    void setDirectory(const QString& directory) { m_directory = directory; }
    bool allowsMultipleSelection() const noexcept { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    /// Not retained.
    Object* delegate() const noexcept { return m_delegate; }
    void setDelegate(Object* delegate) { m_delegate = delegate; }

    /// Runs the panel for files of the types (type names or extensions; empty for any file) and
    /// answers 1 when the user confirmed, 0 when they cancelled.
    int runModalForTypes(const QStringList& types);
    /// The chosen paths of the last confirmed run, in the order chosen.
    QStringList filenames() const { return m_filenames; }
    void setFilenames(const QStringList& paths) { m_filenames = paths; }

protected:
    OpenPanel() = default;
    ~OpenPanel() override;

private:
    QString m_directory;
    bool m_allowsMultipleSelection = true;
    Object* m_delegate = nullptr;
    QStringList m_filenames;
};
