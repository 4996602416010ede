#include "KRCAudioWell.h"

#include "Application.h"
#include "Event.h"
#include "Image.h"
#include "Window.h"
#include "Workspace.h"

#include "Bundle.h"
#include "FileReference.h"
#include "KRUHFSUtils.h"
#include "KRUImageAdditions.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

TV_DEFINE_CLASS(KRCAudioWell, ImageView)

const QString KRCAudioWell::kDragType = QStringLiteral("MySpecialType");

namespace {

KRCAudioWellMediaProbe& krcAudioWellProbe()
{
    static KRCAudioWellMediaProbe probe;
    return probe;
}

// The type by which a file is judged: its extension, else the type code the file system keeps
// for it, in quotes as the toolkit writes codes ("'WAVE'"); empty when it has neither.
QString krcAudioWellFileType(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    if (!extension.isEmpty())
        return extension.toLower();
    FinderInfo info{};
    if (FSGetFinderInfo(path, &info) != 0)
        return QString();
    if (!info[0] && !info[1] && !info[2] && !info[3])
        return QString();
    QString code = QStringLiteral("'");
    for (int i = 0; i < 4; ++i)
        code.append(QChar(info[std::size_t(i)]));
    return code + QLatin1Char('\'');
}

Image* krcAudioWellPlaylistPicture()
{
    static Ref<Image> picture = imageNamedInBundle(QStringLiteral("playlist32"), Bundle::forClass(KRCAudioWell::staticClass()).get());
    return picture.get();
}

} // namespace

Ref<KRCAudioWell> KRCAudioWell::create(const Rect& frame)
{
    return makeRef<KRCAudioWell>(frame);
}

Ref<KRCAudioWell> KRCAudioWell::createFromInterface(const Rect& frame)
{
    Ref<KRCAudioWell> well = makeRef<KRCAudioWell>(frame);
    well->m_allowMultipleFiles = false;
    return well;
}

KRCAudioWell::KRCAudioWell(const Rect& frame)
    : ImageView(frame)
{
}

KRCAudioWell::~KRCAudioWell() = default;

void KRCAudioWell::setMediaProbe(KRCAudioWellMediaProbe probe)
{
    krcAudioWellProbe() = std::move(probe);
}

const QStringList& KRCAudioWell::audioFileTypes()
{
    static const QStringList types = [] {
        const KRCAudioWellMediaProbe& probe = krcAudioWellProbe();
        QStringList list = probe.soundFileTypes + probe.movieFileTypes;
        list << QStringLiteral("qt") << QStringLiteral("mpg") << QStringLiteral("mpeg") << QStringLiteral("avi")
             << QStringLiteral("vfm") << QStringLiteral("flc") << QStringLiteral("fli") << QStringLiteral("rtsp")
             << QStringLiteral("rts") << QStringLiteral("sdp") << QStringLiteral("mp4") << QStringLiteral("wav")
             << QStringLiteral("midi") << QStringLiteral("mid") << QStringLiteral("smf") << QStringLiteral("kar")
             << QStringLiteral("qcp") << QStringLiteral("dv");
        return list;
    }();
    return types;
}

bool KRCAudioWell::isAudioFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isReadable())
        return false;
    const QString type = krcAudioWellFileType(path);
    // Playlists name other files; the well holds the files themselves.
    if (type == QLatin1String("m3u") || type == QLatin1String("pls"))
        return false;
    if (!type.isEmpty() && audioFileTypes().contains(type))
        return true;
    if (!info.exists() || (info.isFile() && info.size() == 0))
        return false;
    const KRCAudioWellMediaProbe& probe = krcAudioWellProbe();
    if (!probe.opensAsMovie)
        return false;
    FSSpec spec{};
    if (KRUHFSPathToFSSpec(path, &spec) != 0)
        return false;
    return probe.opensAsMovie(path);
}

void KRCAudioWell::setAudioFiles(const QStringList& paths)
{
    m_audioFiles = paths;
    if (paths.isEmpty()) {
        setImage(nullptr);
        return;
    }
    if (paths.size() > 1) {
        setImage(krcAudioWellPlaylistPicture());
        return;
    }
    const QString& path = paths.first();
    Ref<Image> icon = Workspace::shared()->iconForFile(path);
    if (!icon)
        icon = Workspace::shared()->iconForFileType(QFileInfo(path).suffix());
    setImage(icon.get());
}

QString KRCAudioWell::audioFile() const
{
    return m_audioFiles.isEmpty() ? QString() : m_audioFiles.first();
}

void KRCAudioWell::setAudioFile(const QString& path)
{
    setAudioFiles(QStringList{path});
}

void KRCAudioWell::registerForDrags()
{
    registerForDraggedTypes({PasteboardType::Filenames});
}

bool KRCAudioWell::acceptsFirstMouse(Event*)
{
    return isEditable() && isEnabled();
}

QStringList KRCAudioWell::droppedAudioFiles(const DraggingInfo& info) const
{
    QStringList files;
    Pasteboard* pasteboard = info.pasteboard.get();
    if (!pasteboard || pasteboard->availableTypeFromArray({PasteboardType::Filenames}).isNull())
        return files;
    Ref<Array> list = objectCast<Array>(pasteboard->propertyListForType(PasteboardType::Filenames));
    for (std::size_t i = 0; list && i < list->count(); ++i)
        if (Ref<String> path = list->objectAtIndexAs<String>(i); path && isAudioFile(path->string()))
            files.append(path->string());
    return files;
}

unsigned KRCAudioWell::draggingEntered(const DraggingInfo& info)
{
    if (!isEditable() || !isEnabled())
        return DragOperation::None;
    if (!(info.sourceOperationMask & (DragOperation::Copy | DragOperation::Link)))
        return DragOperation::None;
    if (droppedAudioFiles(info).isEmpty())
        return DragOperation::None;
    if (imageFrameStyle() == ImageFrameStyle::GrayBezel && cell())
        cell()->setHighlighted(true);
    setNeedsDisplay(true);
    return DragOperation::Copy;
}

void KRCAudioWell::draggingExited(const DraggingInfo&)
{
    if (imageFrameStyle() == ImageFrameStyle::GrayBezel && cell())
        cell()->setHighlighted(false);
    setNeedsDisplay(true);
}

bool KRCAudioWell::performDragOperation(const DraggingInfo& info)
{
    return (info.sourceOperationMask & (DragOperation::Copy | DragOperation::Link))
        && !droppedAudioFiles(info).isEmpty();
}

void KRCAudioWell::concludeDragOperation(const DraggingInfo& info)
{
    if (!(info.sourceOperationMask & (DragOperation::Copy | DragOperation::Link)))
        return;
    Ref<KRCAudioWell> keep = Ref<KRCAudioWell>::retain(this);
    setAudioFiles(droppedAudioFiles(info));
    if (imageFrameStyle() == ImageFrameStyle::GrayBezel && cell())
        cell()->setHighlighted(false);
    setNeedsDisplay(true);
    sendAction(action(), target());
}

void KRCAudioWell::mouseDown(Event* event)
{
    Image* picture = image();
    if (!event || m_audioFiles.isEmpty() || !picture)
        return;
    Ref<KRCAudioWell> keep = Ref<KRCAudioWell>::retain(this);
    const Size pictureSize = picture->size();
    m_imageOffset = Size{(frame().size.width - pictureSize.width) / 2, (frame().size.height - pictureSize.height) / 2};
    const Point press = convertPointFromView(event->locationInWindow(), nullptr);
    m_dragOffset = Size{press.x, press.y};

    QImage faded(picture->bitmap().size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    {
        QPainter painter(&faded);
        painter.setOpacity(0.75);
        painter.drawImage(0, 0, picture->bitmap());
    } // drawing ends before the drag starts
    Ref<Image> dragImage = Image::make(faded);
    dragImage->setSize(pictureSize);

    Ref<Pasteboard> pasteboard = Pasteboard::pasteboardWithName(PasteboardName::Drag);
    pasteboard->declareTypes({kDragType}, this);
    pasteboard->setData(dragImage->tiffRepresentation(), kDragType);
    // The image is placed by its lower-left corner, which stands at the bottom of the picture in
    // this flipped view.
    const Point at{m_imageOffset.width, m_imageOffset.height + (isFlipped() ? pictureSize.height : 0)};
    View::dragImage(dragImage.get(), at, Size{}, event, pasteboard.get(), this, false);
}

void KRCAudioWell::draggedImageEndedAt(Image*, Point screenPoint, unsigned)
{
    Window* window = this->window();
    Point point = window ? window->convertScreenToBase(screenPoint) : screenPoint;
    point = convertPointFromView(point, nullptr);
    point.x += m_dragOffset.width - m_imageOffset.width;
    point.y += m_dragOffset.height - m_imageOffset.height;
    if (mouseInRect(point, bounds()))
        return;
    Ref<KRCAudioWell> keep = Ref<KRCAudioWell>::retain(this);
    setAudioFiles({});
    sendAction(action(), target());
}
