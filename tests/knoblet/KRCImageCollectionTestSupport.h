#pragma once

// Infos and a hosted browser for the image collection tests.

#include "KRCImageCollectionInfo.h"
#include "KRCImageCollectionView.h"

#include "ClipView.h"
#include "ImageSource.h"
#include "ScrollView.h"

#include "Array.h"
#include "Exception.h"
#include "UserDefaults.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <atomic>
#include <functional>
#include <vector>

/// PNG bytes of a picture of the size, in one colour.
inline QByteArray imageCollectionTestPNG(int width, int height, QRgb colour = 0xFF336699)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

/// An info whose picture is a PNG of a given size (none when the size is empty), with skimming
/// pictures of the same size. `beforeLoad` runs inside every `createImageSource` call (on any
/// thread) and may block or raise.
class ImageCollectionTestInfo : public Object, public KRCImageCollectionInfo {
public:
    ImageCollectionTestInfo(int width, int height, QString title = QStringLiteral("Item"), unsigned skimming = 0)
        : m_title(std::move(title)), m_skimming(skimming)
    {
        if (width > 0 && height > 0)
            m_png = imageCollectionTestPNG(width, height);
    }

    Ref<ImageSource> createImageSource() override
    {
        ++sourcesMade;
        if (beforeLoad)
            beforeLoad();
        return m_png.isEmpty() ? nullptr : ImageSource::createWithData(m_png);
    }
    QString title() override { return m_title; }
    bool shouldStretch() override { return stretch; }
    unsigned skimmingImageCount() override { return m_skimming; }
    Ref<ImageSource> createSkimmingImageSourceAtIndex(unsigned index) override
    {
        // Each skimming picture is a shade of its own, so tests can tell them apart.
        QImage image = QImage::fromData(m_png);
        image.fill(qRgb(int(index) * 40, 10, 10));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return ImageSource::createWithData(bytes);
    }

    std::atomic<int> sourcesMade{0};
    bool stretch = false;
    std::function<void()> beforeLoad;

protected:
    ~ImageCollectionTestInfo() override = default;

private:
    QByteArray m_png;
    QString m_title;
    unsigned m_skimming;
};

/// An info whose picture is the given file's bytes.
class ImageCollectionTestPictureInfo : public Object, public KRCImageCollectionInfo {
public:
    explicit ImageCollectionTestPictureInfo(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    Ref<ImageSource> createImageSource() override { return ImageSource::createWithData(m_bytes); }
    QString title() override { return QStringLiteral("Picture"); }

protected:
    ~ImageCollectionTestPictureInfo() override = default;

private:
    QByteArray m_bytes;
};

/// A browser as the template chooser hosts it: the document view of a scroll view's clip view,
/// maximum height 300, height 150 unless given, aspect 1.0. `drawn` picks the drawn presentation.
struct ImageCollectionTestHost {
    explicit ImageCollectionTestHost(bool drawn, float clipWidth = 800, float clipHeight = 600, float imageHeight = 150)
    {
        if (drawn)
            UserDefaults::standard().setBool(true, QStringLiteral("ImageCollectionViewDisableLayers"));
        view = KRCImageCollectionView::create(Rect::makeXYWH(0, 0, clipWidth, clipHeight));
        UserDefaults::standard().removeObjectForKey(QStringLiteral("ImageCollectionViewDisableLayers"));
        scrollView = ScrollView::create(Rect::makeXYWH(0, 0, clipWidth, clipHeight));
        scrollView->setBorderType(BorderType::NoBorder);
        scrollView->setHasVerticalScroller(false);
        scrollView->setDocumentView(view.get());
        view->setMaxImageHeight(300);
        view->setImageAspectRatio(1.0f);
        view->setImageHeight(imageHeight);
    }
    ~ImageCollectionTestHost()
    {
        view->setEnabled(false);
        scrollView->setDocumentView(nullptr);
    }

    /// `count` infos of 150 × 150 pixels, titled by their index.
    std::vector<Ref<ImageCollectionTestInfo>> setSquareInfos(int count)
    {
        std::vector<Ref<ImageCollectionTestInfo>> infos;
        std::vector<Ref<Object>> objects;
        for (int i = 0; i < count; ++i) {
            infos.push_back(makeRef<ImageCollectionTestInfo>(300, 300, QString::number(i)));
            objects.push_back(infos.back());
        }
        view->setInfos(Array::make(std::move(objects)).get());
        return infos;
    }

    Ref<ScrollView> scrollView;
    Ref<KRCImageCollectionView> view;
};
