#pragma once

#include "KRWPFrame.h"

/// The text frame of a shape's copy written for an older reader: it writes the original shape's
/// frame as it stands and never lays out or resizes, so that placing the copy changes nothing of
/// the original's text. The archive names it as an ordinary text frame.
class KRDShapeDowngradeTextFrame : public KRWPFrame {
    TV_OBJECT(KRDShapeDowngradeTextFrame)
public:
    /// Keeps the original (none is allowed: nothing is written then); its own transform is the
    /// identity.
    static Ref<KRDShapeDowngradeTextFrame> initWithOriginal(KRWPFrame* original);

    KRWPFrame* originalFrame() const noexcept { return m_originalFrame.get(); }

    /// The original's encoding with the same arguments.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    const Class& classForCoder() const override { return KRWPFrame::staticClass(); }
    KRWPLayoutManager* layoutManager() const override { return nullptr; }
    bool layoutWithFlags(std::uint32_t flags) override { return false; }
    void setSize(Size size) override {}

protected:
    KRDShapeDowngradeTextFrame() = default;
    ~KRDShapeDowngradeTextFrame() override = default;

private:
    Ref<KRWPFrame> m_originalFrame;
};
