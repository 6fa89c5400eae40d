#include "agent/server/AgentTypeInfo.h"

#include "base/Trace.h"
#include "com/DispatchObject.h"

#include <map>

HRESULT AgentTypeInfo(REFIID iid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    // The library is part of this module; it is read once, on the GUI thread.
    static std::map<GUID, ComPtr<ITypeInfo>> loaded;
    auto found = loaded.find(iid);
    if (found == loaded.end()) {
        ComPtr<ITypeInfo> i;
        HRESULT hr = LoadModuleTypeInfo(reinterpret_cast<const void*>(&AgentTypeInfo), iid, &i);
        if (FAILED(hr)) {
            TW_WARN(agent, "the type library of the character server cannot be loaded (0x%08X)",
                    unsigned(hr));
            return hr;
        }
        found = loaded.emplace(iid, i).first;
    }
    return found->second.CopyTo(info);
}
