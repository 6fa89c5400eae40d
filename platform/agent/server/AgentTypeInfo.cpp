/*
 * Looks up type information in the library embedded in this module and caches it.
 */
#include "agent/server/AgentTypeInfo.h"

#include "base/Trace.h"
#include "com/TypeInfoCache.h"

HRESULT AgentTypeInfo(REFIID iid, ITypeInfo** info)
{
    // The library is part of this module.
    static TTypeInfoCache types(reinterpret_cast<const void*>(&AgentTypeInfo));
    HRESULT hr = types.Get(iid, info);
    // It warns only when the caller actually asked for the info.
    if (FAILED(hr) && info)
        TW_WARN(agent, "the type library of the character server cannot be loaded (0x%08X)", unsigned(hr));
    return hr;
}
