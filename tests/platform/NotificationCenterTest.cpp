#include "NotificationCenter.h"

#include "MutableDictionary.h"
#include "String.h"

#include <QStringList>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Sender : public Object {
    TV_OBJECT(Sender)
public:
    static Ref<Sender> make() { return Ref<Sender>::adopt(new Sender); }
    NotificationCenter* postFromDestructor = nullptr;

protected:
    ~Sender() override
    {
        if (postFromDestructor)
            postFromDestructor->postNotificationName(QStringLiteral("SenderGoing"), this);
    }
};
TV_DEFINE_CLASS(Sender, Object)

// An object observer whose method "noteChanged:" keeps what it was sent.
class Listener : public Object {
    TV_OBJECT(Listener)
public:
    static Ref<Listener> make() { return Ref<Listener>::adopt(new Listener); }
    std::vector<Ref<Notification>> received;
};
TV_DEFINE_CLASS(Listener, Object)

const Selector& noteChanged()
{
    static const Selector selector("noteChanged:");
    static const bool added = [] {
        Listener::staticClass().addMethod(selector, [](Object& self, const Arguments& arguments) {
            static_cast<Listener&>(self).received.push_back(objectCast<Notification>(arguments.at(0)));
            return Ref<Object>();
        });
        return true;
    }();
    (void)added;
    return selector;
}

QString nameOf(Object* sender, Object* s1, Object* s2)
{
    return sender == s1 ? QStringLiteral("s1") : sender == s2 ? QStringLiteral("s2") : QStringLiteral("nil");
}

} // namespace

TEST(NotificationCenterTest, DeliversInRegistrationOrderFilteredByNameAndSender)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<Sender> s1 = Sender::make();
    Ref<Sender> s2 = Sender::make();
    QStringList log;
    auto observe = [&](const QString& label, const QString& name, Object* sender) {
        return center->addObserver(name, sender, [&log, label](Notification& n) { log << label + QLatin1Char('<') + n.name(); });
    };
    std::vector<NotificationToken> tokens;
    tokens.push_back(observe(QStringLiteral("any"), QString(), nullptr));
    tokens.push_back(observe(QStringLiteral("A"), QStringLiteral("A"), nullptr));
    tokens.push_back(observe(QStringLiteral("s1"), QString(), s1.get()));
    tokens.push_back(observe(QStringLiteral("A/s1"), QStringLiteral("A"), s1.get()));
    tokens.push_back(observe(QStringLiteral("B"), QStringLiteral("B"), nullptr));

    struct Case {
        const char* name;
        Object* sender;
        QStringList expected;
    } cases[] = {
        {"A", s1.get(), {"any<A", "A<A", "s1<A", "A/s1<A"}},
        {"A", s2.get(), {"any<A", "A<A"}},
        {"B", s1.get(), {"any<B", "s1<B", "B<B"}},
        {"A", nullptr, {"any<A", "A<A"}},
        {"C", s2.get(), {"any<C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 from %2").arg(QLatin1String(c.name), nameOf(c.sender, s1.get(), s2.get())).toStdString());
        log.clear();
        center->postNotificationName(QLatin1String(c.name), c.sender);
        EXPECT_EQ(log, c.expected);
    }
}

TEST(NotificationCenterTest, NotificationCarriesNameSenderAndUserInfoByEveryPostForm)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<Sender> sender = Sender::make();
    std::vector<Ref<Notification>> seen;
    NotificationToken token = center->addObserver(QStringLiteral("N"), nullptr, [&](Notification& n) {
        seen.push_back(Ref<Notification>::retain(&n));
    });
    Ref<MutableDictionary> info = MutableDictionary::make();
    info->setObject(String::make(QStringLiteral("v")), QStringLiteral("k"));

    center->postNotificationName(QStringLiteral("N"), sender.get());
    center->postNotificationName(QStringLiteral("N"), sender.get(), info);
    center->postNotification(Notification::make(QStringLiteral("N"), nullptr, info).get());
    center->postNotification(nullptr);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0]->sender(), sender.get());
    EXPECT_EQ(seen[0]->userInfo(), nullptr);
    EXPECT_EQ(seen[1]->userInfo(), info.get());
    EXPECT_EQ(seen[2]->sender(), nullptr);

    const int before = sender->refCount();
    seen.clear();
    EXPECT_EQ(sender->refCount(), before - 2) << "a kept notification keeps its sender alive";
}

TEST(NotificationCenterTest, RemovalAndAdditionDuringAPost)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    QStringList log;
    NotificationToken second;
    NotificationToken added;
    NotificationToken self;
    NotificationToken first = center->addObserver(QString(), nullptr, [&](Notification&) {
        log << QStringLiteral("first");
        second.reset();
        if (!added.isActive())
            added = center->addObserver(QString(), nullptr, [&](Notification&) { log << QStringLiteral("added"); });
    });
    second = center->addObserver(QString(), nullptr, [&](Notification&) { log << QStringLiteral("second"); });
    self = center->addObserver(QString(), nullptr, [&](Notification&) {
        log << QStringLiteral("self");
        self.reset();
    });

    center->postNotificationName(QStringLiteral("X"), nullptr);
    EXPECT_EQ(log, QStringList({"first", "self"})) << "removed during the post: not called; added: not called yet";
    log.clear();
    center->postNotificationName(QStringLiteral("X"), nullptr);
    EXPECT_EQ(log, QStringList({"first", "added"}));
    EXPECT_EQ(center->observerCount(), 2);
}

TEST(NotificationCenterTest, TokenRemovesItsObserver)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    int calls = 0;
    {
        NotificationToken token = center->addObserver(QString(), nullptr, [&](Notification&) { ++calls; });
        NotificationToken moved = std::move(token);
        EXPECT_FALSE(token.isActive());
        EXPECT_TRUE(moved.isActive());
        center->postNotificationName(QStringLiteral("X"), nullptr);
        EXPECT_EQ(center->observerCount(), 1);
    }
    EXPECT_EQ(center->observerCount(), 0);
    center->postNotificationName(QStringLiteral("X"), nullptr);
    EXPECT_EQ(calls, 1);

    NotificationToken outliving = center->addObserver(QString(), nullptr, [](Notification&) {});
    center.reset();
    outliving.reset(); // the centre is gone: nothing to remove, and no crash
    EXPECT_FALSE(outliving.isActive());
}

TEST(NotificationCenterTest, SelectorObserversArePerformedWithTheNotificationAndNotRetained)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<Listener> listener = Listener::make();
    Ref<Sender> sender = Sender::make();
    center->addObserver(listener.get(), noteChanged(), QStringLiteral("A"), nullptr);
    center->addObserver(listener.get(), noteChanged(), QStringLiteral("B"), sender.get());
    EXPECT_EQ(listener->refCount(), 1);

    center->postNotificationName(QStringLiteral("A"), nullptr);
    center->postNotificationName(QStringLiteral("B"), nullptr); // wrong sender
    center->postNotificationName(QStringLiteral("B"), sender.get());
    ASSERT_EQ(listener->received.size(), 2u);
    EXPECT_EQ(listener->received[0]->name(), QStringLiteral("A"));
    EXPECT_EQ(listener->received[1]->sender(), sender.get());

    center->removeObserver(listener.get(), QStringLiteral("A"), nullptr);
    EXPECT_EQ(center->observerCount(), 1);
    center->removeObserver(listener.get(), QStringLiteral("B"), Sender::make().get()); // another sender: kept
    EXPECT_EQ(center->observerCount(), 1);
    center->removeObserver(listener.get());
    EXPECT_EQ(center->observerCount(), 0);
}

namespace {
QStringList gWarnings;
void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        gWarnings << message;
}
} // namespace

#ifdef NDEBUG

TEST(NotificationCenterTest, ObserverDestroyedWhileRegisteredIsReportedAndForgotten)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<Listener> listener = Listener::make();
    center->addObserver(listener.get(), noteChanged(), QString(), nullptr);
    listener.reset();

    gWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    center->postNotificationName(QStringLiteral("X"), nullptr);
    center->postNotificationName(QStringLiteral("X"), nullptr);
    qInstallMessageHandler(previous);
    ASSERT_EQ(gWarnings.size(), 1) << "reported once, then forgotten";
    EXPECT_TRUE(gWarnings[0].contains(QStringLiteral("still registered")));
    EXPECT_EQ(center->observerCount(), 0);
}
#else
TEST(NotificationCenterTest, ObserverDestroyedWhileRegisteredAsserts)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    Ref<Listener> listener = Listener::make();
    center->addObserver(listener.get(), noteChanged(), QString(), nullptr);
    listener.reset();
    EXPECT_DEATH(center->postNotificationName(QStringLiteral("X"), nullptr), "still registered");
}
#endif

TEST(NotificationCenterTest, SenderMayPostAboutItselfFromItsDestructor)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    Object* seenSender = nullptr;
    int calls = 0;
    NotificationToken token = center->addObserver(QStringLiteral("SenderGoing"), nullptr, [&](Notification& n) {
        seenSender = n.sender();
        ++calls;
    });
    Ref<Sender> sender = Sender::make();
    Object* raw = sender.get();
    sender->postFromDestructor = center.get();
    sender.reset();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenSender, raw);
}

// What a process-wide switch does: replace the three post methods, drop posts while off, pass
// them to the previous implementations while on.
TEST(NotificationCenterTest, PostStepCanBeSwitchedOffForEveryCentre)
{
    const Class& cls = NotificationCenter::staticClass();
    const Selector selectors[] = {Selector("postNotification:"), Selector("postNotificationName:object:"),
        Selector("postNotificationName:object:userInfo:")};
    bool off = true;
    Class::Implementation previous[3];
    for (std::size_t i = 0; i < 3; ++i) {
        previous[i] = cls.replaceMethod(selectors[i], [&off, &previous, i](Object& self, const Arguments& arguments) {
            return off ? Ref<Object>() : previous[i](self, arguments);
        });
        ASSERT_TRUE(previous[i]);
    }

    Ref<NotificationCenter> center = NotificationCenter::make();
    int calls = 0;
    NotificationToken local = center->addObserver(QString(), nullptr, [&](Notification&) { ++calls; });
    NotificationToken global = NotificationCenter::defaultCenter().addObserver(QStringLiteral("Switched"), nullptr, [&](Notification&) { ++calls; });
    auto postAll = [&] {
        center->postNotificationName(QStringLiteral("Switched"), nullptr);
        center->postNotificationName(QStringLiteral("Switched"), nullptr, MutableDictionary::make());
        center->postNotification(Notification::make(QStringLiteral("Switched")).get());
        NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("Switched"), nullptr);
    };
    postAll();
    EXPECT_EQ(calls, 0);
    off = false;
    postAll();
    EXPECT_EQ(calls, 4);

    for (std::size_t i = 0; i < 3; ++i)
        cls.replaceMethod(selectors[i], previous[i]);
}

TEST(NotificationCenterTest, RegistrationFromManyThreadsWhilePosting)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    std::atomic<int> calls{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                NotificationToken token = center->addObserver(QString(), nullptr, [&](Notification&) { ++calls; });
                std::this_thread::yield();
            }
        });
    }
    std::thread poster([&] {
        while (!stop)
            center->postNotificationName(QStringLiteral("X"), nullptr);
    });
    for (std::thread& thread : threads)
        thread.join();
    stop = true;
    poster.join();
    EXPECT_EQ(center->observerCount(), 0);
}

// Each callback, on its own thread, removes the other's token while both are inside their calls.
// Were a removal to wait for the other call to end, each thread would wait for the other forever;
// the threads then stay blocked, holding their state, and the bound below fails the test instead
// of hanging the run.
TEST(NotificationCenterTest, TwoCallbacksOnTwoThreadsMayRemoveEachOther)
{
    struct State {
        Ref<NotificationCenter> center = NotificationCenter::make();
        NotificationToken first;
        NotificationToken second;
        std::latch bothInside{2};
        std::promise<void> firstDone;
        std::promise<void> secondDone;
    };
    auto state = std::make_shared<State>();
    state->first = state->center->addObserver(QStringLiteral("First"), nullptr, [raw = state.get()](Notification&) {
        raw->bothInside.arrive_and_wait();
        raw->second.reset();
    });
    state->second = state->center->addObserver(QStringLiteral("Second"), nullptr, [raw = state.get()](Notification&) {
        raw->bothInside.arrive_and_wait();
        raw->first.reset();
    });
    std::future<void> firstDone = state->firstDone.get_future();
    std::future<void> secondDone = state->secondDone.get_future();
    std::thread one([state] {
        state->center->postNotificationName(QStringLiteral("First"), nullptr);
        state->firstDone.set_value();
    });
    std::thread two([state] {
        state->center->postNotificationName(QStringLiteral("Second"), nullptr);
        state->secondDone.set_value();
    });
    const auto bound = std::chrono::seconds(60);
    const bool finished = firstDone.wait_for(bound) == std::future_status::ready &&
                          secondDone.wait_for(bound) == std::future_status::ready;
    if (!finished) {
        one.detach();
        two.detach();
        FAIL() << "the two removals wait for each other";
    }
    one.join();
    two.join();
    EXPECT_FALSE(state->first.isActive());
    EXPECT_FALSE(state->second.isActive());
    EXPECT_EQ(state->center->observerCount(), 0);
}

namespace {
// An object observer that removes itself in its destructor, and stops there until told to go on,
// so that a post on another thread meets it half destroyed.
class SlowlyLeavingListener : public Object {
    TV_OBJECT(SlowlyLeavingListener)
public:
    static Ref<SlowlyLeavingListener> make() { return Ref<SlowlyLeavingListener>::adopt(new SlowlyLeavingListener); }
    NotificationCenter* center = nullptr;
    std::latch* dying = nullptr;
    std::latch* mayLeave = nullptr;
    std::atomic<int>* calls = nullptr;

protected:
    ~SlowlyLeavingListener() override
    {
        dying->count_down();
        mayLeave->wait();
        center->removeObserver(this);
    }
};
TV_DEFINE_CLASS(SlowlyLeavingListener, Object)

const Selector& noteLeaving()
{
    static const Selector selector("noteLeaving:");
    static const bool added = [] {
        SlowlyLeavingListener::staticClass().addMethod(selector, [](Object& self, const Arguments&) {
            ++*static_cast<SlowlyLeavingListener&>(self).calls;
            return Ref<Object>();
        });
        return true;
    }();
    (void)added;
    return selector;
}
} // namespace

TEST(NotificationCenterTest, ObserverRemovingItselfInItsDestructorDuringAPostIsNotReported)
{
    Ref<NotificationCenter> center = NotificationCenter::make();
    std::latch dying{1};
    std::latch mayLeave{1};
    std::atomic<int> calls{0};
    Ref<SlowlyLeavingListener> listener = SlowlyLeavingListener::make();
    listener->center = center.get();
    listener->dying = &dying;
    listener->mayLeave = &mayLeave;
    listener->calls = &calls;
    center->addObserver(listener.get(), noteLeaving(), QString(), nullptr);

    std::thread owner([last = std::move(listener)]() mutable { last.reset(); });
    dying.wait();
    gWarnings.clear();
    QtMessageHandler previous = qInstallMessageHandler(keepWarnings);
    center->postNotificationName(QStringLiteral("X"), nullptr);
    qInstallMessageHandler(previous);
    mayLeave.count_down();
    owner.join();

    EXPECT_TRUE(gWarnings.isEmpty()) << gWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(center->observerCount(), 0) << "the observer's own removal went through";
}
