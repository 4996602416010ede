#pragma once

#include "KRAXMLCoding.h"

#include "Geometry.h"
#include "Object.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class KREData;
class KREDataManager;
class KRRImageRenderer;

/// Archiver metadata: while true, binaries written do not report data files that fail to save.
extern const QString kKRRSuppressFailedFileSaveWarnings; // "KRRSuppressFailedFileSaveWarnigs"

/// The bytes of an image file held by a document's data manager, and the renderer that draws
/// them: a PDF document's first page, or any bitmap format the platform decodes. Two binaries are
/// the same picture when they are one object or their bytes are equal. In an archive a binary is
/// its own element holding its size and its data file; the drawable model registers the
/// element's name, "binary".
class KRRImageBinary : public Object, public KRAXMLCoding {
    TV_OBJECT(KRRImageBinary)
public:
    /// The file's bytes registered with the data manager (shared with equal data already there);
    /// null when the file cannot be read.
    static Ref<KRRImageBinary> imageBinaryFromFile(const QString& path, KREDataManager& dataManager);
    static Ref<KRRImageBinary> imageBinaryWithData(KREData* data);
    /// A sharable binary whose data file stands for a picture of the program's resources, on its
    /// path relative to the resource folder, instead of a copy of it; null for an empty path or a
    /// resource that cannot be read.
    static Ref<KRRImageBinary> imageBinaryFromApplicationPath(const QString& path, const QString& displayName,
                                                              KREDataManager& dataManager);
    /// A binary of its own over the bytes, never shared with another holder of equal bytes: a
    /// data file of the manager when one is given, else one that belongs to no manager. Null for
    /// empty bytes.
    static Ref<KRRImageBinary> unsharedImageBinaryWithData(const QByteArray& bytes, const QString& name,
                                                           std::uint32_t type, KREDataManager* dataManager);

    /// The lower-case file extensions of the pictures a binary draws: PDF and every bitmap format
    /// the platform decodes.
    static const QStringList& imageFileTypes();

    KREData* data() const noexcept { return m_data.get(); }
    /// A PDF renderer for PDF bytes, a bitmap renderer for bytes the platform decodes, and the
    /// broken-image placeholder (100 × 100) for anything else. Made once and kept.
    KRRImageRenderer* imageRenderer();
    /// The size stored or learned from the renderer; 100 × 100 when the picture has none.
    Size naturalImageSize();
    /// The data file holds bytes that no picture decoder takes. Decodes once when not yet done,
    /// and marks the data file corrupt when it finds so.
    bool isCorrupted();

    /// Model objects that use the binary in a document count themselves here; the first use and
    /// the last release are passed on to the data file, which so tells its manager it is needed.
    std::uint32_t usageCount() const noexcept { return m_usageCount; }
    void incrementUsageCount();
    /// Reported and ignored at 0.
    void decrementUsageCount();

    /// A "size" child with the natural size and a "data" child with the data file.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    /// Nothing (logged) without a readable "data" child.
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;
    /// Gives the class the factory the unarchiver makes it with, once however often asked.
    static void registerArchivingFactories();

    /// One object, or data files of equal bytes.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;

protected:
    explicit KRRImageBinary(KREData* data);
    ~KRRImageBinary() override;

private:
    Ref<KREData> m_data;
    Ref<KRRImageRenderer> m_renderer;
    Size m_naturalSize{0, 0};
    std::uint32_t m_usageCount = 0;
};
