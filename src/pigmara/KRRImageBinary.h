#pragma once

#include "Object.h"

#include <QString>

class KREData;
class KREDataManager;
class KRRImageRenderer;

/// The bytes of an image file held by a document's data manager, and the renderer that draws
/// them: a PDF document's first page, or any bitmap format the platform decodes.
class KRRImageBinary : public Object {
    TV_OBJECT(KRRImageBinary)
public:
    /// The file's bytes registered with the data manager (shared with equal data already there);
    /// null when the file cannot be read.
    static Ref<KRRImageBinary> imageBinaryFromFile(const QString& path, KREDataManager& dataManager);
    static Ref<KRRImageBinary> imageBinaryWithData(KREData* data);

    KREData* data() const noexcept { return m_data.get(); }
    /// A PDF renderer for PDF bytes, a bitmap renderer for bytes the platform decodes, and the
    /// broken-image placeholder (100 × 100) for anything else. Made once and kept.
    KRRImageRenderer* imageRenderer();

protected:
    explicit KRRImageBinary(KREData* data);
    ~KRRImageBinary() override;

private:
    Ref<KREData> m_data;
    Ref<KRRImageRenderer> m_renderer;
};
