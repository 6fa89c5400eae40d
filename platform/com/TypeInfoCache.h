#pragma once
// TTypeInfoCache: the type information of the interfaces of one type library, each loaded at its
// first use and kept as long as the cache (a static of the server that serves them). The library is
// the one embedded in a program or module file, or a registered one. A load that fails is not kept:
// the next use tries again (a library registered meanwhile is found). Safe on any thread.
#include "base/Export.h"
#include "com/ComPtr.h"
#include "com/TypeLib.h"

#include <map>
#include <mutex>

class TW_API TTypeInfoCache {
public:
    // The library embedded in the program or module file that holds addressInModule.
    explicit TTypeInfoCache(const void* addressInModule);
    // The library registered as libid, version major.minor.
    TTypeInfoCache(REFGUID libid, WORD major, WORD minor);
    TTypeInfoCache(const TTypeInfoCache&) = delete;
    TTypeInfoCache& operator=(const TTypeInfoCache&) = delete;

    // The type information of guid, for the caller to release. E_POINTER without info; otherwise
    // the error of the load.
    HRESULT Get(REFGUID guid, ITypeInfo** info);

private:
    HRESULT Load(REFGUID guid, ITypeInfo** info) const;

    const void* module_ = nullptr;
    GUID libid_{};
    WORD major_ = 0, minor_ = 0;
    std::mutex lock_;
    std::map<GUID, ComPtr<ITypeInfo>> loaded_;
};
