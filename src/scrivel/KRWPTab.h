#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

#include <QString>

/// One explicit tab stop of a paragraph style, in points. Written only as a "tabstop" element
/// inside its list (`KRWPTabs`).
class KRWPTab : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPTab)
public:
    enum Alignment : std::int32_t { Left = 0, Center = 1, Right = 2, Decimal = 3 };

    /// How close two positions must be to stand for the same stop.
    static constexpr float kThreshold = 0.0001f;

    /// Position 0, left, no leader.
    static Ref<KRWPTab> tab();
    static Ref<KRWPTab> make(float position, std::int32_t alignment, const QString& leader = QString());

    float position() const noexcept { return m_position; }
    void setPosition(float position) noexcept { m_position = position; }
    std::int32_t alignment() const noexcept { return m_alignment; }
    void setAlignment(std::int32_t alignment) noexcept { m_alignment = alignment; }
    bool inDrag() const noexcept { return m_inDrag; }
    void setInDrag(bool inDrag) noexcept { m_inDrag = inDrag; }
    /// A null string when the tab has no leader.
    QString leader() const { return m_leader; }
    /// A null string is a programming error and leaves the tab without a leader.
    void setLeader(const QString& leader);

    /// Whether the positions differ by at most `kThreshold`.
    bool isEqualToPosition(float position) const noexcept;
    /// Equal positions (within the threshold), alignments, leaders and drag flags.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    Ref<Object> copy() const override;
    QString description() const override;

    /// The archive name of an alignment; one outside the four is "left".
    static const char* alignmentName(std::int32_t alignment);

    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPTab() = default;
    ~KRWPTab() override = default;

private:
    float m_position = 0;
    std::int32_t m_alignment = Left;
    QString m_leader;
    bool m_inDrag = false;
};
