#include "DraggingSource.h"

namespace PasteboardType {
const QString Color = QStringLiteral("NSColorPboardType");
const QString Filenames = QStringLiteral("NSFilenamesPboardType");
} // namespace PasteboardType
