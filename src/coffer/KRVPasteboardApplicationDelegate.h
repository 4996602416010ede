#pragma once

class Pasteboard;

/// What the application may say about copy and paste through the pasteboard payload. The
/// application frame installs one with `KRVPasteboardObject::setApplicationDelegate`; every
/// answer has the default of an application that says nothing.
class KRVPasteboardApplicationDelegate {
public:
    virtual ~KRVPasteboardApplicationDelegate() = default;
    /// True: copies write the compressed archive type.
    virtual bool compressNativePasteboardData() { return false; }
    /// Around every archive written.
    virtual void startCopyArchiving() {}
    virtual void stopCopyArchiving() {}
    /// True: streamed arrays are built in the tree for copies to this pasteboard.
    virtual bool disableStreamingArchivingForPasteboard(Pasteboard* pasteboard)
    {
        (void)pasteboard;
        return false;
    }
    /// Around every payload read.
    virtual void startPasteUnarchiving() {}
    virtual void stopPasteUnarchiving() {}
};
