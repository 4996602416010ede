#pragma once

#include "Dictionary.h"
#include "MutableDictionary.h"
#include "Object.h"

class KRXSessionContext;

extern const QString kKRXVendor;                 // "kKRXVendor"
extern const QString kKRXRenderer;               // "kKRXRenderer"
extern const QString kKRXRendererID;             // "kKRXRendererID"
extern const QString kKRXVersion;                // "kKRXVersion"
extern const QString kKRXExtensions;             // "kKRXExtensions"
extern const QString kKRXSingleTextureSupported; // "kKRXSingleTextureSupported"
extern const QString kKRXVram;                   // "kKRXVram"
extern const QString kKRXColorBuffers;           // "kKRXColorBuffers"
extern const QString kKRXStencilBits;            // "kKRXStencilBits"
extern const QString kKRXMaxTextureSize;         // "kKRXMaxTextureSize"
extern const QString kKRX7300GTWorkaround;       // "kKRX7300GTWorkaround"
extern const QString kKRXVideoCardClass;         // "kKRXVideoCardClass"

/// What the renderer behind a session's GL context can do, read once when the capabilities are
/// made: the GL strings, one YES entry per extension, buffer and texture limits, video memory and
/// a coarse video card class (1 for the oldest cards, 3 for anything current).
class KRXCapabilities : public Object {
    TV_OBJECT(KRXCapabilities)
public:
    /// Requires the session's context to be current.
    static Ref<KRXCapabilities> createWithSession(KRXSessionContext* session);

    /// The value, or null.
    Ref<Object> valueForCapability(const QString& name) const;
    Dictionary* capabilityList() const noexcept { return m_capabilityList.get(); }

    /// Whether every requirement holds. Each key is a capability name followed by an optional
    /// operator ("==", "<=", "=<", "<", ">=", "=>", ">", "<>", "!="; none means at least), each
    /// value a number or a string. A capability that is missing, or whose value is of the other
    /// kind, satisfies only "not equal". An empty dictionary is satisfied.
    bool satisfiesCapabilities(const Dictionary& requirements) const;

    int videoCardClass() const noexcept { return m_cardClass; }
    float openGLVersion() const noexcept { return m_openGLVersion; }
    float glslVersion() const noexcept { return m_glslVersion; }
    bool supportsSingleTexture() const noexcept { return m_supportsSingleTexture; }
    bool supportsFBO() const noexcept { return m_supportsFBO; }
    bool supportsVBO() const noexcept { return m_supportsVBO; }

    /// Makes the session answer as a renderer with (or without) rectangle textures: drawables
    /// made afterwards hold their images in power-of-two 2-D tiles and have no single texture.
    /// For owners that must avoid rectangle textures, and for exercising the tiled path.
    void setSupportsSingleTexture(bool supported);

    /// The card class that a renderer string gives: 1, 2 or 3, by prefix.
    static int videoCardClassForRenderer(const QString& renderer);
    /// The leading number of a string as a float ("2.1 Mesa 22" → 2.1); 0 without one.
    static float leadingFloatValue(const QString& text);

private:
    explicit KRXCapabilities(KRXSessionContext* session);
    void detect();

    KRXSessionContext* m_session;
    Ref<MutableDictionary> m_capabilityList;
    int m_cardClass = 3;
    float m_openGLVersion = 0;
    float m_glslVersion = 0;
    bool m_supportsSingleTexture = false;
    bool m_supportsFBO = false;
    bool m_supportsVBO = false;

protected:
    ~KRXCapabilities() override = default;
};

/// The largest video memory, in bytes, that a renderer of the first display reporting any
/// memory has; 0 when none reports. Beyond 2 GB the answer stays at the largest int.
int KRXGLRendererTotalVRAM();
/// The same for one display; 0 when the query fails.
int KRXGLVRAMForDisplay(int display);
/// Whether any renderer of the display is accelerated; false when the query fails.
bool KRXGLAccelerationAvailable(int display);
/// Video memory in bytes for a size the driver gives in megabytes, held at the largest int.
int KRXVRAMBytesFromMegabytes(unsigned megabytes);
