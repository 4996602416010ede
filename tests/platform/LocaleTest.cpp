#include "Locale.h"

#include "ScopedLocale.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A child process started before the threads must not cost the main thread its locking: the
// locales it makes current reach the readers through the current-locale lock, and a sanitized
// build that lost sight of that lock reads every one of them as a race.
TEST(LocaleTest, ReadersOnOtherThreadsSeeEachNewCurrentLocaleAfterAChildProcessRan)
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished());

    testsupport::PinnedLocale english("en_US");
    std::atomic<bool> stop { false };
    std::atomic<int> unexpected { 0 };
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            for (int round = 0; round < 50 || !stop; ++round) {
                const QString identifier = Locale::current()->identifier();
                if (identifier != QLatin1String("en_US") && identifier != QLatin1String("de_CH"))
                    ++unexpected;
            }
        });
    }
    for (int change = 0; change < 50; ++change)
        Locale::setCurrent(Locale::make(change % 2 ? QStringLiteral("en_US") : QStringLiteral("de_CH")));
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(unexpected, 0);
}

} // namespace
