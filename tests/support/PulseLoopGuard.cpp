// Preloaded into a program under test (LD_PRELOAD): reports a sound-server connection that is
// closed after the application object has gone. Its loop, stopped just before, had run on
// through the application's end and into the static destructors, calling into objects that
// were already destroyed.
#include <QCoreApplication>

#include <pulse/context.h>

#include <cstdio>
#include <dlfcn.h>

extern "C" void pa_context_disconnect(pa_context* context)
{
    using Disconnect = void (*)(pa_context*);
    static const Disconnect real = reinterpret_cast<Disconnect>(dlsym(RTLD_NEXT, "pa_context_disconnect"));
    if (!QCoreApplication::instance()) {
        std::fputs("pulse loop guard: the sound server's loop outlived the application\n", stderr);
        std::fflush(stderr);
    }
    real(context);
}
