// A module that tells which file it was loaded from.
#include <dlfcn.h>

extern "C" __attribute__((visibility("default"))) const char* ProbePath()
{
    Dl_info info{};
    return dladdr(reinterpret_cast<void*>(&ProbePath), &info) && info.dli_fname ? info.dli_fname : "";
}
