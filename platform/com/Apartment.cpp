// The per-thread apartment state of CoInitialize.
#include "com/ComApi.h"

namespace {

// count nests successful initializations on this thread; mode is the model fixed by the first of
// them.
struct ApartmentState {
    int count = 0;
    DWORD mode = COINIT_APARTMENTTHREADED;
};

thread_local ApartmentState apartment;

} // namespace

HRESULT CoInitializeEx(void*, DWORD coinit)
{
    // Any call with the apartment-threaded bit set asks for that model; every other flag set asks
    // for the multithreaded one.
    DWORD mode = (coinit & COINIT_APARTMENTTHREADED) ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
    if (apartment.count > 0) {
        if (apartment.mode != mode)
            return RPC_E_CHANGED_MODE;
        ++apartment.count;
        return S_FALSE;
    }
    apartment.mode = mode;
    apartment.count = 1;
    return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize()
{
    // An unbalanced call at zero does nothing rather than going negative.
    if (apartment.count > 0)
        --apartment.count;
}

bool CoIsInitialized() { return apartment.count > 0; }
