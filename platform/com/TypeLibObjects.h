#pragma once
// Internal: the ITypeLib and ITypeInfo objects over a library's content, and the dispatch work.
#include "com/TypeLibModel.h"

HRESULT CreateTypeLibObject(std::shared_ptr<const TlLibrary> library, ITypeLib** out);
// The content of a library object of ours; null for any other ITypeLib.
std::shared_ptr<const TlLibrary> TypeLibContent(ITypeLib* lib);

// The functions of an interface with those of its base interfaces in the library (base first).
std::vector<const TlFunc*> AllFuncs(const TlLibrary& lib, int typeIndex);

HRESULT TypeGetIDsOfNames(const TlLibrary& lib, int typeIndex, LPOLESTR* names, UINT count, MEMBERID* ids);
HRESULT TypeInvoke(const TlLibrary& lib, int typeIndex, void* instance, MEMBERID memid, WORD flags,
                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
