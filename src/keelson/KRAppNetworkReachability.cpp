#include "KRAppNetworkReachability.h"

#include "KRUAssert.h"

#include "NotificationCenter.h"
#include "RunLoop.h"
#include "Timer.h"
#include "UserDefaults.h"

#include <QUrl>

#include <netdb.h>
#include <sys/socket.h>

TV_DEFINE_CLASS(KRAppNetworkReachability, Object)

const QString KRAppNetworkReachabilityFlagsChanged = QStringLiteral("KRAppNetworkReachabilityFlagsChanged");

namespace {

// A host is reachable when it resolves to an address of a family this machine has configured
// (AI_ADDRCONFIG): the one-shot question the welcome panel and the sharing client ask.
std::optional<std::uint32_t> reachabilityResolveHost(const QString& host)
{
    if (host.isEmpty())
        return std::nullopt;
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo* result = nullptr;
    const int status = getaddrinfo(host.toUtf8().constData(), nullptr, &hints, &result);
    if (result)
        freeaddrinfo(result);
    if (status == 0)
        return KRAppReachabilityFlag::Reachable;
    if (status == EAI_NONAME || status == EAI_AGAIN || status == EAI_FAIL)
        return 0u;
    return std::nullopt;
}

KRAppNetworkReachability::FlagReader& reachabilityFlagReader()
{
    static KRAppNetworkReachability::FlagReader reader;
    return reader;
}

std::optional<std::uint32_t> reachabilityReadFlags(const QString& host)
{
    const KRAppNetworkReachability::FlagReader& reader = reachabilityFlagReader();
    return reader ? reader(host) : reachabilityResolveHost(host);
}

} // namespace

KRAppNetworkReachability::FlagReader KRAppNetworkReachability::setFlagReader(FlagReader reader)
{
    return std::exchange(reachabilityFlagReader(), std::move(reader));
}

KRAppNetworkReachability::KRAppNetworkReachability(const QString& url, bool modal)
    : mServerURL(url)
    , mScheduleModal(modal)
{
}

KRAppNetworkReachability::~KRAppNetworkReachability()
{
    pUnscheduleReachabilityCallBacks();
}

Ref<KRAppNetworkReachability> KRAppNetworkReachability::initWithServerURL(const QString& url, bool schedule, bool modal)
{
    Ref<KRAppNetworkReachability> reachability = Ref<KRAppNetworkReachability>::adopt(
        new KRAppNetworkReachability(url, schedule && modal));
    if (schedule)
        reachability->pScheduleReachabilityCallBacks();
    return reachability;
}

KRAppNetworkReachability& KRAppNetworkReachability::defaultNetworkReachability()
{
    static KRAppNetworkReachability* const shared = [] {
        QString url = UserDefaults::standard().stringForKey(QStringLiteral("KRAppNetworkReachabilityServerURL"));
        if (url.isEmpty())
            url = QStringLiteral("http://www.vantor.com");
        return initWithServerURL(url, true, false).leak();
    }();
    return *shared;
}

QString KRAppNetworkReachability::host() const
{
    return QUrl(mServerURL).host();
}

bool KRAppNetworkReachability::isNetworkPossiblyReachable() const noexcept
{
    using namespace KRAppReachabilityFlag;
    return (mFlags & Reachable) && (!(mFlags & ConnectionRequired) || (mFlags & ConnectionAutomatic));
}

bool KRAppNetworkReachability::setConnectionFlags(std::uint32_t flags)
{
    if (flags == mFlags)
        return false;
    mFlags = flags;
    NotificationCenter::defaultCenter().postNotificationName(KRAppNetworkReachabilityFlagsChanged, this);
    return true;
}

bool KRAppNetworkReachability::checkStatusNow()
{
    const QString name = host();
    if (name.isEmpty())
        return false;
    const std::optional<std::uint32_t> flags = reachabilityReadFlags(name);
    if (!flags)
        return false;
    setConnectionFlags(*flags);
    return true;
}

void KRAppNetworkReachability::pScheduleReachabilityCallBacks()
{
    if (mNetworkRef)
        KRU_FAIL("Need to release the old mNetworkRef first");
    const QString name = host();
    if (name.isEmpty()) {
        KRU_FAIL("Could not create the reachability target for %@", mServerURL);
        return;
    }
    WeakRef<KRAppNetworkReachability> self(this);
    mNetworkRef = Timer::create(ScheduledReadInterval, true, [self, name](Timer&) {
        const Ref<KRAppNetworkReachability> strong = self.lock();
        if (!strong)
            return;
        if (const std::optional<std::uint32_t> flags = reachabilityReadFlags(name))
            KRAppNetworkReachabilityCallBack(*flags, *strong);
    });
    RunLoop::current().addTimer(mNetworkRef, mScheduleModal ? RunLoopMode::ModalPanel : RunLoopMode::Default);
}

void KRAppNetworkReachability::pUnscheduleReachabilityCallBacks()
{
    if (!mNetworkRef)
        return;
    mNetworkRef->invalidate();
    mNetworkRef = nullptr;
}

void KRAppNetworkReachabilityCallBack(std::uint32_t flags, KRAppNetworkReachability& reachability)
{
    // Every scheduled reading resolves the host afresh, so a change needs no new target.
    reachability.setConnectionFlags(flags);
}
