#pragma once

#include "Object.h"
#include "Ref.h"

#include <QString>

class Image;

/// The desktop's view of files: the icons the file manager shows for them.
class Workspace : public Object {
    TV_OBJECT(Workspace)
public:
    static Workspace* shared();

    /// The icon of the item at an absolute path, or null when the path is not absolute, names
    /// nothing or the desktop has no icon for it.
    Ref<Image> iconForFile(const QString& path) const;
    /// The icon of a kind of file named by its extension, or null when there is none.
    Ref<Image> iconForFileType(const QString& type) const;

protected:
    Workspace() = default;
    ~Workspace() override = default;
};
