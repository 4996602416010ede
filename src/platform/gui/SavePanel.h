#pragma once

#include "Window.h"

#include <QString>

/// The panel that asks where to save: a window that carries the program's accessory view below
/// its own controls and requires one file extension of the name the user types.
class SavePanel : public Panel {
    TV_OBJECT(SavePanel)
public:
    static Ref<SavePanel> create();
    SavePanel();

    /// The extension the saved file's name must have (without the dot); null for any.
    QString requiredFileType() const { return mRequiredFileType; }
    void setRequiredFileType(const QString& type) { mRequiredFileType = type; }

    View* accessoryView() const noexcept { return mAccessoryView.get(); }
    /// Puts the view at the bottom of the panel, which grows to hold it; null takes it out.
    void setAccessoryView(View* view);

protected:
    ~SavePanel() override;

private:
    QString mRequiredFileType;
    Ref<View> mAccessoryView;
};
