#include "Movie.h"

#include "MovieAtoms.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}

TV_DEFINE_CLASS(Movie, Object)

namespace {

constexpr int kMovieIOBufferSize = 64 * 1024;

/// FFmpeg writes its diagnostics to standard error; the movie library answers status codes instead.
void movieQuietenLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

/// A growable file image that FFmpeg reads or writes through callbacks.
struct MovieMemoryFile {
    QByteArray bytes;
    qint64 position = 0;
};

int movieMemoryRead(void* opaque, std::uint8_t* buffer, int size)
{
    auto* file = static_cast<MovieMemoryFile*>(opaque);
    const qint64 left = file->bytes.size() - file->position;
    if (left <= 0)
        return AVERROR_EOF;
    const int count = int(std::min<qint64>(left, size));
    std::memcpy(buffer, file->bytes.constData() + file->position, std::size_t(count));
    file->position += count;
    return count;
}

int movieMemoryWrite(void* opaque, std::uint8_t* buffer, int size)
{
    auto* file = static_cast<MovieMemoryFile*>(opaque);
    if (size <= 0)
        return 0;
    if (file->position + size > file->bytes.size())
        file->bytes.resize(file->position + size);
    std::memcpy(file->bytes.data() + file->position, buffer, std::size_t(size));
    file->position += size;
    return size;
}

std::int64_t movieMemorySeek(void* opaque, std::int64_t offset, int whence)
{
    auto* file = static_cast<MovieMemoryFile*>(opaque);
    if (whence & AVSEEK_SIZE)
        return file->bytes.size();
    qint64 target;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = file->position + offset; break;
    case SEEK_END: target = file->bytes.size() + offset; break;
    default: return -1;
    }
    if (target < 0)
        return -1;
    file->position = target;
    return target;
}

AVIOContext* movieMakeIO(MovieMemoryFile* file, bool writing)
{
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kMovieIOBufferSize));
    if (!buffer)
        return nullptr;
    AVIOContext* io = avio_alloc_context(buffer, kMovieIOBufferSize, writing ? 1 : 0, file,
        writing ? nullptr : movieMemoryRead, writing ? movieMemoryWrite : nullptr, movieMemorySeek);
    if (!io)
        av_free(buffer);
    return io;
}

void movieFreeIO(AVIOContext*& io)
{
    if (!io)
        return;
    av_freep(&io->buffer);
    avio_context_free(&io);
}

} // namespace

/// An open demuxer on a file or on bytes.
struct Movie::Source {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    MovieMemoryFile memory;
    bool fromMemory = false;

    ~Source()
    {
        if (format)
            avformat_close_input(&format);
        movieFreeIO(io);
    }

    static std::unique_ptr<Source> openPath(const QString& path, OSStatus* status)
    {
        auto source = std::make_unique<Source>();
        const QByteArray name = QFile::encodeName(path);
        if (avformat_open_input(&source->format, name.constData(), nullptr, nullptr) < 0) {
            *status = MovieStatus::NoMovieFound;
            return nullptr;
        }
        return source;
    }

    static std::unique_ptr<Source> openBytes(const QByteArray& bytes, const QString& nameHint, OSStatus* status)
    {
        auto source = std::make_unique<Source>();
        source->fromMemory = true;
        source->memory.bytes = bytes;
        source->io = movieMakeIO(&source->memory, false);
        source->format = avformat_alloc_context();
        if (!source->io || !source->format) {
            *status = MovieStatus::NoMovieFound;
            return nullptr;
        }
        source->format->pb = source->io;
        source->format->flags |= AVFMT_FLAG_CUSTOM_IO;
        const QByteArray hint = QFile::encodeName(nameHint);
        const AVInputFormat* inputFormat = nullptr;
        if (av_probe_input_buffer(source->io, &inputFormat, hint.constData(), nullptr, 0, 0) < 0 || !inputFormat) {
            *status = MovieStatus::NoMovieFound;
            return nullptr;
        }
        // On failure the context is freed and the pointer cleared.
        if (avformat_open_input(&source->format, hint.constData(), inputFormat, nullptr) < 0) {
            *status = MovieStatus::NoMovieFound;
            return nullptr;
        }
        return source;
    }
};

Movie::Movie() = default;
Movie::~Movie() = default;

Ref<Movie> Movie::open(std::unique_ptr<Source> source, OSStatus* status)
{
    if (!source)
        return nullptr;
    // Missing stream details are not fatal: the header already names the tracks.
    avformat_find_stream_info(source->format, nullptr);
    Ref<Movie> movie = Ref<Movie>::adopt(new Movie);
    movie->m_isQuickTime = std::strncmp(source->format->iformat->name, "mov", 3) == 0;
    movie->m_source = std::move(source);
    *status = MovieStatus::NoError;
    return movie;
}

Ref<Movie> Movie::openFile(const QString& path, OSStatus* status)
{
    movieQuietenLibrary();
    OSStatus ignored = 0;
    status = status ? status : &ignored;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        *status = MovieStatus::FileNotFound;
        return nullptr;
    }
    Ref<Movie> movie = open(Source::openPath(path, status), status);
    if (movie)
        movie->m_path = path;
    return movie;
}

Ref<Movie> Movie::openData(const QByteArray& bytes, const QString& fileNameHint, OSStatus* status)
{
    movieQuietenLibrary();
    OSStatus ignored = 0;
    status = status ? status : &ignored;
    if (bytes.isEmpty()) {
        *status = MovieStatus::NoMovieFound;
        return nullptr;
    }
    return open(Source::openBytes(bytes, fileNameHint, status), status);
}

QString Movie::formatName() const
{
    return QString::fromLatin1(m_source->format->iformat->name);
}

int Movie::trackCount() const
{
    return int(m_source->format->nb_streams);
}

bool Movie::trackIsAudible(int track) const
{
    if (track < 0 || track >= trackCount())
        return false;
    return m_source->format->streams[track]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
}

bool Movie::trackIsVisual(int track) const
{
    if (track < 0 || track >= trackCount())
        return false;
    const AVStream* stream = m_source->format->streams[track];
    return stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC);
}

OSType Movie::trackFormat(int track) const
{
    if (track < 0 || track >= trackCount())
        return 0;
    const AVCodecParameters* parameters = m_source->format->streams[track]->codecpar;
    if (parameters->codec_tag != 0)
        return OSType(parameters->codec_tag & 0xFF) << 24 | OSType(parameters->codec_tag >> 8 & 0xFF) << 16
            | OSType(parameters->codec_tag >> 16 & 0xFF) << 8 | OSType(parameters->codec_tag >> 24 & 0xFF);
    // Readers other than QuickTime's leave the tag empty; the few formats asked about by name.
    switch (parameters->codec_id) {
    case AV_CODEC_ID_GIF:
        return fourCharCode("gif ");
    case AV_CODEC_ID_PNG:
        return fourCharCode("png ");
    default:
        return 0;
    }
}

double Movie::posterTime() const
{
    return m_isQuickTime ? MovieAtoms::posterTime(atomBytes()) : 0;
}

std::optional<QByteArray> Movie::userDataItem(OSType type) const
{
    return m_isQuickTime ? MovieAtoms::userDataItem(atomBytes(), type) : std::nullopt;
}

Rect Movie::naturalBounds() const
{
    for (int i = 0; i < trackCount(); ++i)
        if (trackIsVisual(i)) {
            const AVCodecParameters* parameters = m_source->format->streams[i]->codecpar;
            return Rect::makeXYWH(0, 0, float(parameters->width), float(parameters->height));
        }
    return Rect::zero();
}

double Movie::duration() const
{
    const AVFormatContext* format = m_source->format;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return double(format->duration) / AV_TIME_BASE;
    double longest = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->duration != AV_NOPTS_VALUE)
            longest = std::max(longest, double(stream->duration) * av_q2d(stream->time_base));
    }
    return longest;
}

const QByteArray& Movie::atomBytes() const
{
    if (!m_atomBytesLoaded) {
        m_atomBytesLoaded = true;
        if (m_isQuickTime) {
            if (m_source->fromMemory) {
                m_atomBytes = m_source->memory.bytes;
            } else {
                QFile file(m_path);
                if (file.open(QIODevice::ReadOnly))
                    m_atomBytes = file.readAll();
            }
        }
    }
    return m_atomBytes;
}

int Movie::dataReferenceCount(int track) const
{
    if (!m_isQuickTime)
        return 0;
    return int(MovieAtoms::dataReferences(atomBytes()).value(track).size());
}

MovieDataReference Movie::dataReference(int track, int index) const
{
    if (!m_isQuickTime)
        return {};
    return MovieAtoms::dataReferences(atomBytes()).value(track).value(index);
}

bool Movie::setDataReference(int track, int index, const MovieDataReference& reference)
{
    if (!m_isQuickTime)
        return false;
    atomBytes();
    return MovieAtoms::replaceDataReference(m_atomBytes, track, index, reference);
}

bool Movie::isSelfContained() const
{
    if (!m_isQuickTime)
        return true;
    for (const QList<MovieDataReference>& references : MovieAtoms::dataReferences(atomBytes()))
        for (const MovieDataReference& reference : references)
            if (!reference.isSelfContained())
                return false;
    return true;
}

QImage Movie::posterImage() const
{
    return frameAtTime(posterTime());
}

QImage Movie::frameAtTime(double seconds) const
{
    AVFormatContext* format = m_source->format;
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0 || !codec || !trackIsVisual(index))
        return QImage();
    AVStream* stream = format->streams[index];
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    AVFrame* chosen = av_frame_alloc();
    QImage image;
    bool have = false;
    if (decoder && packet && frame && chosen && avcodec_parameters_to_context(decoder, stream->codecpar) >= 0
        && avcodec_open2(decoder, codec, nullptr) >= 0) {
        const double base = av_q2d(stream->time_base);
        const std::int64_t target = base > 0 ? std::llround(seconds / base) : 0;
        if (av_seek_frame(format, index, target, AVSEEK_FLAG_BACKWARD) < 0)
            av_seek_frame(format, index, 0, AVSEEK_FLAG_BACKWARD);
        bool done = false;
        auto take = [&]() {
            while (!done && avcodec_receive_frame(decoder, frame) >= 0) {
                av_frame_unref(chosen);
                av_frame_move_ref(chosen, frame);
                have = true;
                const std::int64_t when = chosen->best_effort_timestamp;
                if (when == AV_NOPTS_VALUE || when >= target)
                    done = true;
            }
        };
        while (!done && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
                take();
            av_packet_unref(packet);
        }
        if (!done && avcodec_send_packet(decoder, nullptr) >= 0)
            take();
    }
    if (have && chosen->width > 0 && chosen->height > 0) {
        SwsContext* scaler = sws_getContext(chosen->width, chosen->height, AVPixelFormat(chosen->format), chosen->width,
            chosen->height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler) {
            image = QImage(chosen->width, chosen->height, QImage::Format_ARGB32_Premultiplied);
            std::uint8_t* planes[4] = {image.bits(), nullptr, nullptr, nullptr};
            int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
            if (sws_scale(scaler, chosen->data, chosen->linesize, 0, chosen->height, planes, strides) <= 0)
                image = QImage();
            sws_freeContext(scaler);
        }
    }
    av_frame_free(&chosen);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    return image;
}

QByteArray Movie::flatten(OSStatus* status) const
{
    OSStatus ignored = 0;
    status = status ? status : &ignored;
    if (!isSelfContained()) {
        *status = MovieStatus::NoError;
        return atomBytes();
    }
    // A fresh reader, so that the copy starts at the first sample whatever this movie has read.
    std::unique_ptr<Source> input;
    if (m_isQuickTime && m_atomBytesLoaded)
        input = Source::openBytes(m_atomBytes, QString(), status);
    else if (m_source->fromMemory)
        input = Source::openBytes(m_source->memory.bytes, QString(), status);
    else
        input = Source::openPath(m_path, status);
    if (!input)
        return QByteArray();
    avformat_find_stream_info(input->format, nullptr);

    MovieMemoryFile output;
    AVFormatContext* writer = nullptr;
    AVIOContext* io = nullptr;
    bool ok = avformat_alloc_output_context2(&writer, nullptr, "mov", nullptr) >= 0 && writer;
    if (ok) {
        io = movieMakeIO(&output, true);
        ok = io != nullptr;
    }
    if (ok) {
        writer->pb = io;
        writer->flags |= AVFMT_FLAG_CUSTOM_IO;
        for (unsigned i = 0; ok && i < input->format->nb_streams; ++i) {
            const AVStream* from = input->format->streams[i];
            AVStream* to = avformat_new_stream(writer, nullptr);
            ok = to && avcodec_parameters_copy(to->codecpar, from->codecpar) >= 0;
            if (ok) {
                to->codecpar->codec_tag = 0;
                to->time_base = from->time_base;
                to->disposition = from->disposition;
            }
        }
        ok = ok && avformat_write_header(writer, nullptr) >= 0;
    }
    if (ok) {
        AVPacket* packet = av_packet_alloc();
        while (ok && packet && av_read_frame(input->format, packet) >= 0) {
            const unsigned index = unsigned(packet->stream_index);
            if (index < writer->nb_streams) {
                av_packet_rescale_ts(packet, input->format->streams[index]->time_base, writer->streams[index]->time_base);
                packet->pos = -1;
                ok = av_interleaved_write_frame(writer, packet) >= 0;
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        ok = ok && av_write_trailer(writer) >= 0;
        avio_flush(io);
    }
    if (writer)
        avformat_free_context(writer);
    movieFreeIO(io);
    if (!ok) {
        *status = MovieStatus::InvalidMovie;
        return QByteArray();
    }
    *status = MovieStatus::NoError;
    return output.bytes;
}
