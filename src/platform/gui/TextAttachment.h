#pragma once

#include "Geometry.h"
#include "Object.h"

class FileWrapper;
class Image;

/// A picture or a file that stands in a run of text: the value of the attachment attribute on an
/// attachment character (U+FFFC). Text drawing lays the character out as a box of the image's
/// size, its bottom on the baseline (moved by the baseline-offset attribute), and draws the image
/// into it. Rich text that travels (pasteboards, drags) carries the file the attachment holds in
/// its file wrapper.
class TextAttachment : public Object {
    TV_OBJECT(TextAttachment)
public:
    /// An attachment showing the image; one without an image takes no room and draws nothing.
    static Ref<TextAttachment> make(Ref<Image> image);
    /// An attachment holding the file; it shows no image until one is set.
    static Ref<TextAttachment> makeWithFileWrapper(Ref<FileWrapper> fileWrapper);

    Image* image() const noexcept { return m_image.get(); }
    void setImage(Ref<Image> image);
    /// The file the attachment holds; null for a picture alone.
    FileWrapper* fileWrapper() const noexcept { return m_fileWrapper.get(); }
    void setFileWrapper(Ref<FileWrapper> fileWrapper);
    /// The box the attachment takes in a line: the image's size in points, nothing without one.
    Size size() const;

protected:
    explicit TextAttachment(Ref<Image> image);
    ~TextAttachment() override;

private:
    Ref<Image> m_image;
    Ref<FileWrapper> m_fileWrapper;
};
