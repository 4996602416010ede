#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

class KREData;
class KREDataManager;
class KRRImageRenderer;

/// The bytes of an image file held by a document's data manager, and the renderer that draws
/// them: a PDF document's first page, or any bitmap format the platform decodes. Two binaries are
/// the same picture when they are one object or their bytes are equal. In an archive a binary is
/// its own element holding its data file as the child "data"; the drawable model registers the
/// element's name, "binary".
class KRRImageBinary : public Object, public KRAXMLCoding {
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

    /// One object, or data files of equal bytes.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

    /// Gives the class the factory the unarchiver makes it with; the rendering library's
    /// registration calls it.
    static void registerForArchiving();
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing (logged) when the element has no "data" child or no data file can be made from it.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRRImageBinary() = default;
    explicit KRRImageBinary(KREData* data);
    ~KRRImageBinary() override;

private:
    Ref<KREData> m_data;
    Ref<KRRImageRenderer> m_renderer;
};
