#include "TextAttachment.h"

#include "Image.h"

#include "FileWrapper.h"

TV_DEFINE_CLASS(TextAttachment, Object)

Ref<TextAttachment> TextAttachment::make(Ref<Image> image)
{
    return Ref<TextAttachment>::adopt(new TextAttachment(std::move(image)));
}

TextAttachment::TextAttachment(Ref<Image> image) : m_image(std::move(image))
{
}

TextAttachment::~TextAttachment() = default;

Size TextAttachment::size() const
{
    if (!m_image)
        return Size{0, 0};
    return m_image->size();
}

Ref<TextAttachment> TextAttachment::makeWithFileWrapper(Ref<FileWrapper> fileWrapper)
{
    Ref<TextAttachment> attachment = make(nullptr);
    attachment->m_fileWrapper = std::move(fileWrapper);
    return attachment;
}

void TextAttachment::setImage(Ref<Image> image)
{
    m_image = std::move(image);
}

void TextAttachment::setFileWrapper(Ref<FileWrapper> fileWrapper)
{
    m_fileWrapper = std::move(fileWrapper);
}
