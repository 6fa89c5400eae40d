#pragma once
// The references an object holds, as its own AddRef and Release count them.
#include "com/Unknown.h"

inline ULONG RefCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}
