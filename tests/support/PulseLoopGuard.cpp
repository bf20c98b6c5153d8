// Preloaded into a program under test (LD_PRELOAD): reports a sound-server loop that is stopped
// after the application object has gone. Such a loop ran on through the application's end and
// into the static destructors, calling into objects that were already destroyed.
#include <QCoreApplication>

#include <pulse/thread-mainloop.h>

#include <cstdio>
#include <dlfcn.h>

extern "C" void pa_threaded_mainloop_stop(pa_threaded_mainloop* loop)
{
    using Stop = void (*)(pa_threaded_mainloop*);
    static const Stop real = reinterpret_cast<Stop>(dlsym(RTLD_NEXT, "pa_threaded_mainloop_stop"));
    if (!QCoreApplication::instance()) {
        std::fputs("pulse loop guard: the sound server's loop outlived the application\n", stderr);
        std::fflush(stderr);
    }
    real(loop);
}
