// The driver that stands in for libFuzzer's in the normal build: every argument is a file or a
// folder of files (read in name order), and each file is passed once to the target. A crash or an
// abort fails the run; so does a run that found no input at all, which would prove nothing.
//
//   fuzz-replay-<target> FILE-OR-FOLDER...

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool replayFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(path), static_cast<long long>(bytes.size()));
    // A copy of exactly the file's size, so that a read past the end is as visible as under libFuzzer.
    std::uint8_t* copy = new std::uint8_t[bytes.size() ? std::size_t(bytes.size()) : 1];
    std::copy(bytes.constBegin(), bytes.constEnd(), copy);
    LLVMFuzzerTestOneInput(copy, std::size_t(bytes.size()));
    delete[] copy;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int replayed = 0;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QFileInfo info(path);
        if (info.isDir()) {
            const QStringList names = QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
            for (const QString& name : names) {
                ok = replayFile(QDir(path).filePath(name)) && ok;
                ++replayed;
            }
        } else if (info.exists()) {
            ok = replayFile(path) && ok;
            ++replayed;
        }
        // A folder that does not exist yet (a target with no kept reproducer) is no input.
    }
    std::fprintf(stderr, "%d inputs replayed\n", replayed);
    if (replayed == 0) {
        std::fprintf(stderr, "no input found\n");
        return 1;
    }
    return ok ? 0 : 1;
}
