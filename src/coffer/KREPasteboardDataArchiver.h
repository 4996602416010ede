#pragma once

#include "KREDataArchiver.h"

#include <vector>

class KRVPasteboardAssistant;

/// The data archiver of a pasteboard archive. It writes no bytes: it decides under which path
/// each data file is recorded and remembers the data files the archive refers to, so that the
/// assistant can mark them as referenced by the pasteboard. The data files travel as aliases to
/// temporary copies, which the data manager keeps alive while a pasteboard refers to them.
class KREPasteboardDataArchiver : public KREDataArchiver {
    TV_OBJECT(KREPasteboardDataArchiver)
public:
    static Ref<KREPasteboardDataArchiver> create(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver,
                                                 unsigned saveType);

    /// An application data keeps its own path (resource type 1) unless the archive is
    /// self-contained; another data file with a path keeps it (type 0); anything else gets a new
    /// unique path from its display name (type 0).
    QString addData(KREData* data, KRAVersion version, std::int32_t* outResourceType) override;
    /// Records each referenced data file in the assistant, in order.
    void writeToPasteboardAssistant(KRVPasteboardAssistant& assistant);
    /// A programming error: a pasteboard archive has no zip.
    void writeToZip(KRUZipArchiveOutputStream* stream, const QStringList& archivedPaths) override;
    void finishArchivingWithFinalPath(const QString& finalPath) override { Q_UNUSED(finalPath); }

    const std::vector<Ref<KREData>>& referencedDatas() const { return mReferencedDatas; }

protected:
    KREPasteboardDataArchiver(Ref<KREDataManager> manager, KRAXMLArchiver* xmlArchiver, unsigned saveType);
    ~KREPasteboardDataArchiver() override;

private:
    std::vector<Ref<KREData>> mReferencedDatas;
    Ref<KREPathSet> mNewPaths;
};
