#pragma once

#include "DraggingSource.h"
#include "ImageView.h"

#include "Pasteboard.h"

#include <QString>
#include <QStringList>

#include <functional>

/// What the media layer tells the audio well about files it can play: the file types its sound
/// and movie readers take, and whether a file of another type opens as a movie.
struct KRCAudioWellMediaProbe {
    QStringList soundFileTypes;
    QStringList movieFileTypes;
    std::function<bool(const QString& path)> opensAsMovie;
};

/// An image view that holds one or more audio files dropped on it. It shows the file's icon, or
/// the picture "playlist32" for several, and the user removes the files by dragging the picture
/// out of the well.
class KRCAudioWell : public ImageView, public DraggingSource, public PasteboardOwner {
    TV_OBJECT(KRCAudioWell)
public:
    /// The private type a drag out of the well carries.
    static const QString kDragType; // "MySpecialType"

    /// A well for code: no files, several allowed.
    static Ref<KRCAudioWell> create(const Rect& frame);
    /// A well as an interface file gives it: several files not allowed.
    static Ref<KRCAudioWell> createFromInterface(const Rect& frame);
    explicit KRCAudioWell(const Rect& frame);

    /// Installs what answers for the media layer; the accepted types are made, once, with the
    /// probe installed at the first question. Without a probe no file opens as a movie.
    static void setMediaProbe(KRCAudioWellMediaProbe probe);
    /// The file types the well takes without asking the media layer.
    static const QStringList& audioFileTypes();
    /// Whether a path names a file the well takes.
    static bool isAudioFile(const QString& path);

    QStringList audioFiles() const { return m_audioFiles; }
    void setAudioFiles(const QStringList& paths);
    /// The first file, or a null string without any.
    QString audioFile() const;
    void setAudioFile(const QString& path);
    /// Stored for callers; the well itself takes any number of files.
    bool allowMultipleFiles() const noexcept { return m_allowMultipleFiles; }
    void setAllowMultipleFiles(bool allow) { m_allowMultipleFiles = allow; }
    /// Registers for drags of file names.
    void registerForDrags();

    bool acceptsFirstMouse(Event* event) override;
    unsigned draggingEntered(const DraggingInfo& info) override;
    void draggingExited(const DraggingInfo& info) override;
    bool performDragOperation(const DraggingInfo& info) override;
    void concludeDragOperation(const DraggingInfo& info) override;
    /// Drags the picture out of the well (nothing without files).
    void mouseDown(Event* event) override;
    /// A drag let go outside the well removes its files and sends the action.
    void draggedImageEndedAt(Image* image, Point screenPoint, unsigned operation) override;
    unsigned draggingSourceOperationMaskForLocal(bool isLocal) override { return DragOperation::Copy; }

protected:
    ~KRCAudioWell() override;

private:
    QStringList droppedAudioFiles(const DraggingInfo& info) const;

    QStringList m_audioFiles;
    bool m_allowMultipleFiles = true;
    Size m_imageOffset;
    Size m_dragOffset;
};
