#include "KRDMediaUtilities.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray fileBytes(const QString& path, qint64 maximum)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return maximum > 0 ? file.read(maximum) : file.readAll();
}

bool startsAsGif(const QByteArray& bytes)
{
    return bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a");
}

/// Skips a chain of data sub-blocks from `at`; the index after the terminator, or -1 when the
/// bytes end first.
qsizetype skipSubBlocks(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size()) {
        const int length = static_cast<unsigned char>(bytes[at]);
        ++at;
        if (length == 0)
            return at;
        at += length;
    }
    return -1;
}

/// The number of images in a GIF, counting up to two; a damaged file counts what was whole.
int gifImageCount(const QByteArray& bytes)
{
    if (!startsAsGif(bytes) || bytes.size() < 13)
        return 0;
    qsizetype at = 13;
    const unsigned char screenFlags = static_cast<unsigned char>(bytes[10]);
    if (screenFlags & 0x80)
        at += 3 * (qsizetype(1) << ((screenFlags & 0x07) + 1));
    int images = 0;
    while (at < bytes.size() && images < 2) {
        const unsigned char introducer = static_cast<unsigned char>(bytes[at]);
        if (introducer == 0x3B)
            break;
        if (introducer == 0x21) {
            at = at + 2 <= bytes.size() ? skipSubBlocks(bytes, at + 2) : -1;
        } else if (introducer == 0x2C) {
            if (at + 10 > bytes.size())
                break;
            const unsigned char imageFlags = static_cast<unsigned char>(bytes[at + 9]);
            at += 10;
            if (imageFlags & 0x80)
                at += 3 * (qsizetype(1) << ((imageFlags & 0x07) + 1));
            // The LZW minimum code size, then the image data.
            at = at + 1 <= bytes.size() ? skipSubBlocks(bytes, at + 1) : -1;
            if (at < 0)
                break;
            ++images;
        } else {
            break;
        }
        if (at < 0)
            break;
    }
    return images;
}

} // namespace

bool KRDMUIsGif(const QString& path)
{
    return startsAsGif(fileBytes(path, 6));
}

bool KRDMUIsAnimatedGif(const QString& path)
{
    return gifImageCount(fileBytes(path, 0)) > 1;
}

bool KRDMUClaimsToBePng(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

bool KRDMUReallyIsPng(const QString& path)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return fileBytes(path, 8) == signature;
}
