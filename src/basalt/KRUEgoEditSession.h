#pragma once

#include "FourCharCode.h"
#include "KRUSetDataEventListener.h"
#include "Object.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class EventDescriptor;

/// "kKRUEgoSessionDidEndNotification", posted with the session when an edit session ends.
extern const QString kKRUEgoSessionDidEndNotification;

/// One edit of an equation picture in the outside equation editor: the editor is launched and
/// handed the picture; it sends the edited picture back with a set-data event carrying the
/// session's identifier, which replaces the picture and ends the session. A running session is
/// retained by the shared set-data listener. Main thread only.
class KRUEgoEditSession : public Object, public KRUSetDataEventHandling {
    TV_OBJECT(KRUEgoEditSession)
public:
    /// The equation editor's creator code ('MTHU').
    static constexpr OSType EquationEditorCreator = fourCharCode("MTHU");

    /// A session that has begun, or null when the data is no equation or the session cannot begin.
    static Ref<KRUEgoEditSession> beginNewEditSessionWithPictData(const QByteArray& pictData);
    /// An idle session of the picture; null for data whose creator is no equation maker's.
    static Ref<KRUEgoEditSession> create(const QByteArray& pictData);

    /// Launches the editor and sends it the picture; false when either fails.
    bool beginEditSession();
    /// Asks the editor for the picture as it stands and applies the answer (running sessions only).
    void resolveEditSession();
    /// Stops listening and announces the end (running sessions only).
    void endEditSession();
    /// Brings the editor forward.
    bool activateEditor();

    const QByteArray& pictData() const { return m_pictData; }
    std::int32_t sessionID() const { return m_sessionID; }
    OSType equationEditor() const { return m_equationEditor; }

    /// Takes the event when its 'Uniq' is this session's: its 'data' (when present) becomes the
    /// picture, and the session ends.
    bool handleSetDataEvent(const EventDescriptor& event) override;

    /// The code of the editor that runs after trying `creator` and then the equation editor; 0 when none.
    static OSType launchEditorWithPreferredCreatorCode(OSType creator);
    static bool isAppWithCreatorCodeRunning(OSType creator);
    static bool launchAppWithCreatorCode(OSType creator);

protected:
    explicit KRUEgoEditSession(const QByteArray& pictData);
    ~KRUEgoEditSession() override;

private:
    QByteArray m_pictData;
    std::int32_t m_sessionID = 0;
    OSType m_equationEditor = 0;
};
