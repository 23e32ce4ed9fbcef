#include <dlfcn.h>

#include <initializer_list>

namespace {

// SDL unloads the GL driver when a window closes, and the driver's few allocations for the life of the
// process lose their last visible reference with it: the sanitizer build's leak checker would report
// them on every window test. Keeping the driver's libraries loaded keeps those references in sight, and
// the checker still sees every leak of our own.
[[maybe_unused]] const bool driverKept = [] {
    for (const char* library : {"libEGL.so.1", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
    return true;
}();

} // namespace
