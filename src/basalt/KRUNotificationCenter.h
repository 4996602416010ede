#pragma once

/// A switch for the whole process that silences all notification posting, on every thread and
/// every centre, for a short piece of work such as rebuilding a style:
///
///     KRUNotificationCenter::turnOffNotifications();
///     rebuild();
///     KRUNotificationCenter::turnOnNotifications();
///
/// The first time it is turned off it installs, in place of the notification centre's three post
/// steps, replacements ("alt_postNotification:" and the two name forms) that drop every
/// notification while the switch is off and otherwise pass it to the step they replaced. They
/// stay installed for the life of the process. The switch is a flag, not a count: off twice and
/// on once leaves notifications on. Meant to be turned off and on on the main thread.
class KRUNotificationCenter {
public:
    KRUNotificationCenter() = delete;

    static void turnOffNotifications();
    static void turnOnNotifications();
};
