// Built into every test program of a ThreadSanitizer build, and only there.
//
// QProcess starts a child with clone(CLONE_VM | CLONE_VFORK): the child borrows the parent's
// memory, and with it the parent thread's sanitizer state, until it calls exec. The sanitizer's
// clone interceptor treats every clone as a fork, so the child runs the runtime's after-fork
// bookkeeping on that borrowed state and the parent then runs its own after-fork step on the same
// state again. The parent's thread comes out with its interceptors switched off for good: from
// then on none of its mutex locks and unlocks is seen, and every value it hands to another thread
// under a mutex reads as a data race (the current locale, in any suite that ran a child process
// before its threads). A child that shares the parent's memory is no fork, so such clones go
// straight to the C library; every other clone still goes through the sanitizer.

#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdarg>

namespace {

using CloneFunction = int (*)(int (*)(void*), void*, int, void*, ...);

CloneFunction cLibraryClone()
{
    static const CloneFunction function = [] {
        void* library = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return library ? reinterpret_cast<CloneFunction>(dlsym(library, "clone")) : nullptr;
    }();
    return function;
}

CloneFunction sanitizerClone()
{
    static const CloneFunction function = reinterpret_cast<CloneFunction>(dlsym(RTLD_NEXT, "clone"));
    return function;
}

} // namespace

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...)
{
    // clone reads these three only when the flags ask for them; reading them always is what the
    // C library's own wrapper does.
    va_list rest;
    va_start(rest, argument);
    pid_t* parentThreadId = va_arg(rest, pid_t*);
    void* threadStorage = va_arg(rest, void*);
    pid_t* childThreadId = va_arg(rest, pid_t*);
    va_end(rest);

    const bool sharesMemoryWithoutBeingAThread = (flags & CLONE_VM) && !(flags & CLONE_THREAD);
    CloneFunction target = sharesMemoryWithoutBeingAThread ? cLibraryClone() : sanitizerClone();
    if (!target)
        target = sharesMemoryWithoutBeingAThread ? sanitizerClone() : cLibraryClone();
    if (!target) {
        errno = ENOSYS;
        return -1;
    }
    return target(function, stack, flags, argument, parentThreadId, threadStorage, childThreadId);
}
