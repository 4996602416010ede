#pragma once

#include "KRDMediaStreamEntryInfo.h"

class KREDataManager;
class KRRImageBinary;
class KRSStyle;

/// A picture entry of a media stream.
class KRDMediaStreamImageEntryInfo : public KRDMediaStreamEntryInfo {
    TV_OBJECT(KRDMediaStreamImageEntryInfo)
public:
    /// An entry showing the picture, its caption in the layout and paragraph styles (either may
    /// be none); none without a picture.
    static Ref<KRDMediaStreamImageEntryInfo> initWithImageBinary(KRRImageBinary* binary, KRSStyle* layoutStyle,
                                                                 KRSStyle* paragraphStyle, KREDataManager* dataManager);

    KRRImageBinary* imageBinary() const noexcept { return mImageBinary.get(); }

protected:
    KRDMediaStreamImageEntryInfo() = default;
    ~KRDMediaStreamImageEntryInfo() override;

private:
    Ref<KRRImageBinary> mImageBinary;
    Ref<KRSStyle> mLayoutStyle;
    Ref<KRSStyle> mParagraphStyle;
};
