#include "LocalScriptingEventTransport.h"

#include "EventDescriptor.h"
#include "Log.h"
#include "ScriptingEventManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

TV_DEFINE_CLASS(LocalScriptingEventTransport, ScriptingEventTransport)

namespace {

constexpr int localEventsReadMilliseconds = 5000;
constexpr int localEventsDefaultReplyMilliseconds = 60000;

class LocalEventSocket {
public:
    explicit LocalEventSocket(int descriptor = -1) : m_descriptor(descriptor) {}
    ~LocalEventSocket()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    LocalEventSocket(const LocalEventSocket&) = delete;
    LocalEventSocket& operator=(const LocalEventSocket&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

bool localEventsPeerIsUser(int socket, uid_t user)
{
    ucred credentials {};
    socklen_t length = sizeof credentials;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && length == sizeof credentials
        && credentials.uid == user;
}

bool localEventsWaitFor(int socket, short events, int milliseconds)
{
    pollfd entry { socket, events, 0 };
    int result;
    do
        result = ::poll(&entry, 1, milliseconds);
    while (result < 0 && errno == EINTR);
    return result > 0 && (entry.revents & events);
}

bool localEventsWriteAll(int socket, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result = ::send(socket, bytes.constData() + written, std::size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += result;
    }
    return true;
}

bool localEventsReadAll(int socket, char* into, std::size_t length, int milliseconds)
{
    std::size_t read = 0;
    while (read < length) {
        if (!localEventsWaitFor(socket, POLLIN, milliseconds))
            return false;
        const ssize_t result = ::recv(socket, into + read, length - read, 0);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        read += std::size_t(result);
    }
    return true;
}

QByteArray localEventsFrame(const QByteArray& payload)
{
    const std::uint32_t size = std::uint32_t(payload.size());
    QByteArray frame;
    frame.append(char(size >> 24)).append(char(size >> 16)).append(char(size >> 8)).append(char(size));
    return frame + payload;
}

bool localEventsReadFrame(int socket, QByteArray* payload, int milliseconds)
{
    unsigned char header[4];
    if (!localEventsReadAll(socket, reinterpret_cast<char*>(header), sizeof header, milliseconds))
        return false;
    const std::uint32_t size = (std::uint32_t(header[0]) << 24) | (std::uint32_t(header[1]) << 16)
        | (std::uint32_t(header[2]) << 8) | std::uint32_t(header[3]);
    if (size > LocalScriptingEventTransport::MaximumFrameSize)
        return false;
    payload->resize(qsizetype(size));
    return localEventsReadAll(socket, payload->data(), size, milliseconds);
}

QString localEventsCode(OSType code)
{
    return QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0'));
}

bool localEventsAddress(const QString& path, sockaddr_un* address)
{
    const QByteArray bytes = QFile::encodeName(path);
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (std::size_t(bytes.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

} // namespace

LocalScriptingEventTransport::LocalScriptingEventTransport(const QString& folder)
    : m_folder(folder), m_acceptedUser(::getuid())
{
}

LocalScriptingEventTransport::~LocalScriptingEventTransport()
{
    stopListening();
}

Ref<LocalScriptingEventTransport> LocalScriptingEventTransport::create(const QString& folder)
{
    QString path = folder;
    if (path.isEmpty())
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(QStringLiteral("tolvane-events"));
    return Ref<LocalScriptingEventTransport>::adopt(new LocalScriptingEventTransport(path));
}

bool LocalScriptingEventTransport::listen(OSType signature)
{
    stopListening();
    // The folder is the user's alone, so no one else can even reach a socket in it.
    const QByteArray folder = QFile::encodeName(m_folder);
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()
        || (info.st_mode & 077) != 0)
        return false;
    const QString path = QDir(m_folder).filePath(
        QStringLiteral("%1-%2").arg(localEventsCode(signature)).arg(QCoreApplication::applicationPid()));
    sockaddr_un address;
    if (!localEventsAddress(path, &address))
        return false;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return false;
    ::unlink(address.sun_path);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 16) != 0) {
        ::close(listener);
        return false;
    }
    m_listener = listener;
    m_socketPath = path;
    m_notifier = new QSocketNotifier(qintptr(listener), QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { acceptConnection(); });
    return true;
}

void LocalScriptingEventTransport::stopListening()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_listener >= 0) {
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    m_listener = -1;
    m_socketPath.clear();
}

void LocalScriptingEventTransport::acceptConnection()
{
    const LocalEventSocket connection(::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.get() < 0)
        return;
    if (!localEventsPeerIsUser(connection.get(), m_acceptedUser)) {
        logString(QStringLiteral("Refused a scripting event from a process of another user."));
        return;
    }
    QByteArray payload;
    if (!localEventsReadFrame(connection.get(), &payload, localEventsReadMilliseconds))
        return;
    const Ref<EventDescriptor> event = EventDescriptor::unflatten(payload);
    const Ref<EventDescriptor> reply = ScriptingEventManager::makeReply();
    std::int32_t status = ScriptingEventManager::ReplyParseError;
    if (event && event->descriptorType() == DescriptorTypeCode::Event)
        status = ScriptingEventManager::shared().dispatchEvent(*event, *reply);
    reply->setParamDescriptor(EventDescriptor::descriptorWithInt32(status).get(), ScriptingEventManager::ErrorNumberKeyword);
    // The sender may not wait for the reply; a closed connection is no failure of ours.
    localEventsWriteAll(connection.get(), localEventsFrame(reply->flattened()));
}

QString LocalScriptingEventTransport::socketFor(const EventDescriptor* target) const
{
    if (!target)
        return {};
    const QDir folder(m_folder);
    QStringList candidates;
    if (target->descriptorType() == fourCharCode("sign") && target->data().size() == 4) {
        OSType signature = 0;
        std::memcpy(&signature, target->data().constData(), sizeof signature);
        candidates = folder.entryList({ localEventsCode(signature) + QStringLiteral("-*") }, QDir::System | QDir::Files, QDir::Name);
    } else if (target->descriptorType() == DescriptorTypeCode::ProcessSerialNumber && target->data().size() == 8) {
        std::uint32_t number[2];
        std::memcpy(number, target->data().constData(), sizeof number);
        candidates = folder.entryList({ QStringLiteral("*-%1").arg(number[1]) }, QDir::System | QDir::Files, QDir::Name);
    }
    for (const QString& name : candidates) {
        const QString path = folder.filePath(name);
        if (path != m_socketPath)
            return path;
    }
    return {};
}

int LocalScriptingEventTransport::send(const EventDescriptor& event, SendMode mode, int timeoutTicks, Ref<EventDescriptor>* reply)
{
    if (targetsCurrentProcess(event.target()))
        return ScriptingEventTransport::send(event, mode, timeoutTicks, reply);
    const QString path = socketFor(event.target());
    sockaddr_un address;
    if (path.isEmpty() || !localEventsAddress(path, &address))
        return ScriptingEventManager::ProcessNotFound;
    const LocalEventSocket connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (connection.get() < 0
        || ::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return ScriptingEventManager::ProcessNotFound;
    }
    // Events go only to processes of the same user, whatever stands in the folder.
    if (!localEventsPeerIsUser(connection.get(), m_acceptedUser))
        return ScriptingEventManager::ProcessNotFound;
    if (!localEventsWriteAll(connection.get(), localEventsFrame(event.flattened())))
        return ScriptingEventManager::ProcessNotFound;
    if (mode == SendMode::NoReply)
        return ScriptingEventManager::NoError;
    const int milliseconds = timeoutTicks > 0 ? int(std::min<long long>(timeoutTicks * 1000LL / 60, 1 << 30))
                                              : localEventsDefaultReplyMilliseconds;
    QByteArray payload;
    if (!localEventsReadFrame(connection.get(), &payload, milliseconds))
        return ScriptingEventManager::ReplyParseError;
    const Ref<EventDescriptor> answer = EventDescriptor::unflatten(payload);
    if (!answer)
        return ScriptingEventManager::ReplyParseError;
    const EventDescriptor* status = answer->paramDescriptorForKeyword(ScriptingEventManager::ErrorNumberKeyword);
    if (reply)
        *reply = answer;
    return status ? status->int32Value() : ScriptingEventManager::NoError;
}
