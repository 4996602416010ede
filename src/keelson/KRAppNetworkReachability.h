#pragma once

#include "Object.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class Timer;

/// Posted with the reachability object whenever its flags change; no user info.
extern const QString KRAppNetworkReachabilityFlagsChanged; // "KRAppNetworkReachabilityFlagsChanged"

/// The reachability flag bits.
namespace KRAppReachabilityFlag {
constexpr std::uint32_t Reachable = 2;
constexpr std::uint32_t ConnectionRequired = 4;
constexpr std::uint32_t ConnectionAutomatic = 8;
} // namespace KRAppReachabilityFlag

/// Watches whether one server can be reached and announces each change of its flags. A
/// scheduled object re-reads the flags on the run loop (every few seconds, in the default or
/// the modal-panel mode); an unscheduled one is asked once with `checkStatusNow`.
///
/// The flags come from the process's flag reader: by default the server's host name is
/// resolved (reachable when it resolves to an address of a configured interface family);
/// tests install their own. Main thread only.
class KRAppNetworkReachability : public Object {
    TV_OBJECT(KRAppNetworkReachability)
public:
    /// Answers the flags of a host, or nothing when they cannot be read.
    using FlagReader = std::function<std::optional<std::uint32_t>(const QString& host)>;
    /// Installs the flag reader (null: the resolver); answers the one before.
    static FlagReader setFlagReader(FlagReader reader);
    /// Seconds between two readings of a scheduled object.
    static constexpr double ScheduledReadInterval = 5.0;

    static Ref<KRAppNetworkReachability> initWithServerURL(const QString& url, bool schedule, bool modal);
    /// The shared object for the maker's web server (the user default
    /// "KRAppNetworkReachabilityServerURL", "http://www.vantor.com" unless set), scheduled.
    static KRAppNetworkReachability& defaultNetworkReachability();

    QString serverURL() const { return mServerURL; }
    std::uint32_t connectionFlags() const noexcept { return mFlags; }
    bool isNetworkPossiblyReachable() const noexcept;
    /// Stores changed flags and posts the change; false when they equal the stored ones.
    bool setConnectionFlags(std::uint32_t flags);
    /// Reads the flags once; true when they could be read, whatever they say.
    bool checkStatusNow();
    bool isScheduled() const noexcept { return mNetworkRef != nullptr; }

protected:
    ~KRAppNetworkReachability() override;

private:
    KRAppNetworkReachability(const QString& url, bool modal);
    void pScheduleReachabilityCallBacks();
    void pUnscheduleReachabilityCallBacks();
    QString host() const;

    QString mServerURL;
    Ref<Timer> mNetworkRef;
    std::uint32_t mFlags = 0;
    bool mScheduleModal = false;
};

/// The callback of a scheduled reachability object: hands the flags over.
void KRAppNetworkReachabilityCallBack(std::uint32_t flags, KRAppNetworkReachability& reachability);
