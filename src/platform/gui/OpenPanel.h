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
    /// What may be chosen: files (the default), folders, or both.
    bool canChooseFiles() const noexcept { return m_canChooseFiles; }
    void setCanChooseFiles(bool can) { m_canChooseFiles = can; }
    bool canChooseDirectories() const noexcept { return m_canChooseDirectories; }
    void setCanChooseDirectories(bool can) { m_canChooseDirectories = can; }
    bool canCreateDirectories() const noexcept { return m_canCreateDirectories; }
    void setCanCreateDirectories(bool can) { m_canCreateDirectories = can; }
    /// Whether a chosen symbolic link is answered as the item it points to (the default).
    bool resolvesAliases() const noexcept { return m_resolvesAliases; }
    void setResolvesAliases(bool resolves) { m_resolvesAliases = resolves; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    /// The text of the confirming button; null for the panel's own.
    QString prompt() const { return m_prompt; }
    void setPrompt(const QString& prompt) { m_prompt = prompt; }
    /// The name proposed in the panel's name field; null for none.
    QString nameFieldStringValue() const { return m_nameFieldStringValue; }
    void setNameFieldStringValue(const QString& name) { m_nameFieldStringValue = name; }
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
    bool m_canChooseFiles = true;
    bool m_canChooseDirectories = false;
    bool m_canCreateDirectories = false;
    bool m_resolvesAliases = true;
    QString m_title;
    QString m_prompt;
    QString m_nameFieldStringValue;
    Object* m_delegate = nullptr;
    QStringList m_filenames;
};
