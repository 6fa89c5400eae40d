/*
 * Keeps one ITypeInfo per GUID in loaded_, guarded by lock_. Get returns the stored one, or on a
 * miss calls Load while still holding the lock, so concurrent first uses of one GUID load it once.
 * Only a successful load is stored, and CopyTo gives the caller its own reference.
 */
#include "com/TypeInfoCache.h"

#include "com/DispatchObject.h"

TTypeInfoCache::TTypeInfoCache(const void* addressInModule) : module_(addressInModule) {}

TTypeInfoCache::TTypeInfoCache(REFGUID libid, WORD major, WORD minor)
    : libid_(libid), major_(major), minor_(minor)
{
}

HRESULT TTypeInfoCache::Get(REFGUID guid, ITypeInfo** info)
{
    if (!info)
        return E_POINTER;
    *info = nullptr;
    std::lock_guard<std::mutex> guard(lock_);
    auto found = loaded_.find(guid);
    if (found == loaded_.end()) {
        ComPtr<ITypeInfo> made;
        HRESULT hr = Load(guid, &made);
        if (FAILED(hr))
            return hr;
        found = loaded_.emplace(guid, made).first;
    }
    return found->second.CopyTo(info);
}

HRESULT TTypeInfoCache::Load(REFGUID guid, ITypeInfo** info) const
{
    // A non-null module_ selects the embedded library, and the libid and version are then unused.
    if (module_)
        return LoadModuleTypeInfo(module_, guid, info);
    ComPtr<ITypeLib> lib;
    HRESULT hr = LoadRegTypeLib(libid_, major_, minor_, 0, &lib);
    return FAILED(hr) ? hr : lib->GetTypeInfoOfGuid(guid, info);
}
