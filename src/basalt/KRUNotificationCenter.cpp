#include "KRUNotificationCenter.h"

#include "KRUMethodReplacement.h"

#include "NotificationCenter.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> notificationsDisabled{false};

/// The replacement of one post step: drops the post while the switch is off, else passes it on,
/// with the same receiver and arguments, to the step it replaced.
Class::Implementation silenceable(Class::Implementation previous)
{
    return [previous = std::move(previous)](Object& self, const Arguments& arguments) -> Ref<Object> {
        if (notificationsDisabled.load(std::memory_order_acquire) || !previous)
            return nullptr;
        return previous(self, arguments);
    };
}

void installReplacements()
{
    const Class& center = NotificationCenter::staticClass();
    const std::pair<Selector, Selector> steps[] = {
        {Selector("postNotification:"), Selector("alt_postNotification:")},
        {Selector("postNotificationName:object:"), Selector("alt_postNotificationName:object:")},
        {Selector("postNotificationName:object:userInfo:"), Selector("alt_postNotificationName:object:userInfo:")},
    };
    for (const auto& [step, replacement] : steps) {
        // Each replacement holds the step it replaces from the start, so that a post on another
        // thread never finds it without one.
        center.addMethod(replacement, silenceable(center.implementation(step)));
        KRReplaceMethodImplementationWithSelectorOnClass(center, step, center, replacement);
    }
}

} // namespace

void KRUNotificationCenter::turnOffNotifications()
{
    static std::once_flag installed;
    std::call_once(installed, installReplacements);
    notificationsDisabled.store(true, std::memory_order_release);
}

void KRUNotificationCenter::turnOnNotifications()
{
    notificationsDisabled.store(false, std::memory_order_release);
}
