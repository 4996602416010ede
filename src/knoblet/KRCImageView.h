#pragma once

#include "ImageView.h"

#include <QString>

struct DraggingInfo;

/// An image view that draws its picture with high-quality interpolation and remembers the file
/// name of an image file dropped on it.
class KRCImageView : public ImageView {
    TV_OBJECT(KRCImageView)
public:
    static Ref<KRCImageView> create(const Rect& frame);
    using ImageView::ImageView;

    QString filename() const { return m_filename; }
    void setFilename(const QString& filename) { m_filename = filename; }

    void drawRect(const Rect& dirtyRect) override;
    unsigned draggingEntered(const DraggingInfo& info) override;
    bool performDragOperation(const DraggingInfo& info) override;
    /// Takes the first dropped file name and the dropped picture without sending anything, then
    /// sends the action once.
    void concludeDragOperation(const DraggingInfo& info) override;

protected:
    ~KRCImageView() override = default;

private:
    QString m_filename;
};

/// The paths of a drag pasteboard's file-names type; empty without one.
QStringList KRCDraggedFilenames(const DraggingInfo& info);
