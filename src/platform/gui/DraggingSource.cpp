#include "DraggingSource.h"

namespace PasteboardType {
const QString Color = QStringLiteral("NSColorPboardType");
const QString Filenames = QStringLiteral("NSFilenamesPboardType");
const QString TIFF = QStringLiteral("NSTIFFPboardType");
const QString PDF = QStringLiteral("Apple PDF pasteboard type");
} // namespace PasteboardType
