#pragma once

#include "KRAXMLCoding.h"

#include "Object.h"

/// The line-spacing rule of a paragraph style. Relative scales the natural line height by the
/// amount; the other modes take the amount in points: at least (minimum), exactly (absolute), at
/// most (maximum) that high, or that much added to the natural height (between).
class KRWPLineSpacing : public Object, public KRAXMLCoding {
    TV_OBJECT(KRWPLineSpacing)
public:
    enum Mode : std::int32_t { Relative = 0, Minimum = 1, Absolute = 2, Maximum = 3, Between = 4 };

    /// Relative, 1.0.
    static Ref<KRWPLineSpacing> lineSpacing();
    static Ref<KRWPLineSpacing> make(std::int32_t mode, float amount);

    std::int32_t mode() const noexcept { return m_mode; }
    void setMode(std::int32_t mode) noexcept { m_mode = mode; }
    float amount() const noexcept { return m_amount; }
    void setAmount(float amount) noexcept { m_amount = amount; }

    /// Equal modes and exactly equal amounts.
    bool isEqual(const Object* other) const override;
    std::size_t hash() const override;
    /// −1, 0 or 1, by mode and then by amount; amounts without order compare equal.
    int compare(const KRWPLineSpacing& other) const noexcept;
    Ref<Object> copy() const override;
    QString description() const override;

    /// The archive name of a mode, or null for one outside the five.
    static const char* modeName(std::int32_t mode);

    /// Writing for a document older than the line-spacing form is a programming error; the value
    /// is written anyway.
    void encodeWithXMLArchiver(KRAXMLArchiver& archiver, xmlNodePtr node, KRAVersion version) override;
    Ref<Object> initWithXMLUnarchiver(KRAXMLUnarchiver& unarchiver, xmlNodePtr node, KRAVersion version) override;

protected:
    KRWPLineSpacing() = default;
    ~KRWPLineSpacing() override = default;

private:
    std::int32_t m_mode = Relative;
    float m_amount = 1.0f;
};
