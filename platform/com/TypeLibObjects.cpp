// ITypeLib and ITypeInfo over a library's content.
#include "com/TypeLibObjects.h"

#include <algorithm>

#include "com/ComApi.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"

namespace {

// Either out-pointer may be null, as GetDocumentation's callers often ask only for the name or
// only for the text. The string is then skipped and S_OK is still returned.
HRESULT GiveString(const AnsiString& text, BSTR* out)
{
    if (out)
        *out = StringToOleStr(text);
    return S_OK;
}

// One FUNCDESC with its parameters' ELEMDESCs and their pointed-at TYPEDESCs.
struct FuncBlock {
    // The FUNCDESC handed to the caller. ReleaseFuncDesc finds the owning block by comparing the
    // returned pointer with this member's address.
    FUNCDESC desc;
    std::vector<ELEMDESC> params;
    // One TYPEDESC per parameter, the target of lptdesc for pointer parameters. The vector is
    // sized before any address into it is taken, so those addresses stay valid for the block's
    // life.
    std::vector<TYPEDESC> inner;
};

// One type of the library, addressed by its index. lib_ keeps the library object alive, and data_
// keeps the content alive, so the reference type_ into data_->types stays valid while this object
// exists.
class TypeInfoObject final : public TComObject<ITypeInfo> {
public:
    // type_ can be bound from data_ here only because data_ is declared, and so initialized,
    // before type_.
    TypeInfoObject(ITypeLib* lib, std::shared_ptr<const TlLibrary> data, int index)
        : lib_(lib), data_(std::move(data)), index_(index), type_(data_->types[index])
    {
    }

    STDMETHODIMP GetTypeAttr(TYPEATTR** out) override
    {
        if (!out)
            return E_INVALIDARG;
        // Value-initialized so that every field not set below is zero. The caller returns it
        // through ReleaseTypeAttr, which deletes it.
        auto* a = new TYPEATTR{};
        a->guid = type_.guid;
        a->lcid = data_->lcid;
        a->memidConstructor = MEMBERID_NIL;
        a->memidDestructor = MEMBERID_NIL;
        a->cbSizeInstance = sizeof(void*);
        a->typekind = type_.kind;
        a->cFuncs = WORD(type_.funcs.size());
        // A coclass reports one implemented type per listed interface. An interface reports 1 only
        // when its base is an interface of the library; an IDispatch base counts as none.
        a->cImplTypes = WORD(type_.kind == TKIND_COCLASS ? type_.impls.size() : BaseIndex() >= 0 ? 1 : 0);
        // The vtable holds one entry past the highest slot among the type's own and inherited
        // functions, and never fewer than IDispatch's. If the last slot is 9, cbSizeVft is 10 * 8
        // = 80 on 64-bit. Dispatch-only functions keep slot -1 and leave the minimum in place.
        int slots = kIDispatchSlots;
        for (const TlFunc* f : AllFuncs(*data_, index_))
            slots = std::max(slots, f->slot + 1);
        a->cbSizeVft = WORD(type_.kind == TKIND_COCLASS ? 0 : slots * sizeof(void*));
        a->cbAlignment = alignof(void*);
        a->wTypeFlags = type_.flags;
        a->wMajorVerNum = type_.major;
        a->wMinorVerNum = type_.minor;
        a->tdescAlias.vt = VT_EMPTY;
        *out = a;
        return S_OK;
    }
    STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* attr) override { delete attr; }

    STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (index >= type_.funcs.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const TlFunc& f = type_.funcs[index];
        auto* b = new FuncBlock{};
        // Both vectors are sized once, before the loop stores &b->inner[i], so no later growth can
        // move them.
        b->params.resize(f.params.size());
        b->inner.resize(f.params.size());
        for (size_t i = 0; i < f.params.size(); ++i) {
            const TlParam& p = f.params[i];
            b->inner[i].vt = p.vt;
            // A pointer parameter becomes VT_PTR aimed at its own inner entry holding the base
            // type: [out] long* gives VT_PTR to VT_I4. An interface parameter written IFoo* is not
            // a pointer here and stays plain VT_DISPATCH.
            if (p.pointer) {
                b->params[i].tdesc.vt = VT_PTR;
                b->params[i].tdesc.lptdesc = &b->inner[i];
            } else {
                b->params[i].tdesc.vt = p.vt;
            }
            b->params[i].paramdesc.wParamFlags = p.flags;
        }
        FUNCDESC& d = b->desc;
        d.memid = f.id;
        d.lprgelemdescParam = b->params.empty() ? nullptr : b->params.data();
        // Dual interfaces describe vtable members. Dispinterfaces describe members reachable only
        // through Invoke.
        d.funckind = (type_.flags & TYPEFLAG_FDUAL) ? FUNC_PUREVIRTUAL : FUNC_DISPATCH;
        d.invkind = f.kind;
        d.callconv = CC_STDCALL;
        d.cParams = SHORT(f.params.size());
        // Byte offset of the vtable entry: slot 10 with 8-byte pointers gives 80. Functions
        // without a slot report 0.
        d.oVft = SHORT(f.slot >= 0 ? f.slot * int(sizeof(void*)) : 0);
        // Every member returns HRESULT. A value result travels through the trailing [out, retval]
        // parameter instead.
        d.elemdescFunc.tdesc.vt = VT_HRESULT;
        *out = &b->desc;
        // The block lives until ReleaseFuncDesc or until this object is destroyed.
        blocks_.push_back(b);
        return S_OK;
    }
    STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* desc) override
    {
        // A pointer that did not come from GetFuncDesc, or was already released, matches nothing
        // and is ignored.
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (&(*it)->desc == desc) {
                delete *it;
                blocks_.erase(it);
                return;
            }
    }

    // The first function in base-first order with this DISPID supplies the names, so a
    // propget/propput pair sharing a DISPID answers with the earlier one. The member name comes
    // first, then the named parameters up to maxNames; unnamed parameters are skipped rather than
    // given an empty slot.
    STDMETHODIMP GetNames(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) override
    {
        if (!names || !count)
            return E_INVALIDARG;
        *count = 0;
        for (const TlFunc* f : AllFuncs(*data_, index_)) {
            if (f->id != memid)
                continue;
            if (maxNames > 0)
                names[(*count)++] = StringToOleStr(f->name);
            for (const TlParam& p : f->params)
                if (*count < maxNames && !p.name.empty())
                    names[(*count)++] = StringToOleStr(p.name);
            return S_OK;
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

    // An HREFTYPE here is simply a type's index in the library, which GetRefTypeInfo hands back to
    // ITypeLib::GetTypeInfo.
    STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override
    {
        if (!ref)
            return E_INVALIDARG;
        if (type_.kind == TKIND_COCLASS) {
            if (index >= type_.impls.size())
                return TYPE_E_ELEMENTNOTFOUND;
            *ref = HREFTYPE(data_->IndexOf(type_.impls[index].name));
            return S_OK;
        }
        // An interface derived directly from IDispatch has no referenced type at index 0.
        if (index != 0 || BaseIndex() < 0)
            return TYPE_E_ELEMENTNOTFOUND;
        *ref = HREFTYPE(BaseIndex());
        return S_OK;
    }
    STDMETHODIMP GetImplTypeFlags(UINT index, INT* flags) override
    {
        if (!flags)
            return E_INVALIDARG;
        if (type_.kind != TKIND_COCLASS) {
            *flags = 0;
            // flags is set to 0 even when the index is rejected.
            return index == 0 && BaseIndex() >= 0 ? S_OK : TYPE_E_ELEMENTNOTFOUND;
        }
        if (index >= type_.impls.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = type_.impls[index].flags;
        return S_OK;
    }
    STDMETHODIMP GetRefTypeInfo(HREFTYPE ref, ITypeInfo** info) override
    {
        if (!info)
            return E_INVALIDARG;
        // Each call yields a new TypeInfoObject from the library, not a shared one.
        return lib_->GetTypeInfo(UINT(ref), info);
    }

    STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        // A coclass has no members of its own to map or call. Interfaces hand the lookup to the
        // shared dispatch code with this type's index.
        if (type_.kind == TKIND_COCLASS)
            return TYPE_E_WRONGTYPEKIND;
        return TypeGetIDsOfNames(*data_, index_, names, count, ids);
    }
    STDMETHODIMP Invoke(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* excepInfo, UINT* argErr) override
    {
        if (type_.kind == TKIND_COCLASS)
            return TYPE_E_WRONGTYPEKIND;
        return TypeInvoke(*data_, index_, instance, memid, flags, params, result, excepInfo, argErr);
    }

    STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* helpContext,
                                  BSTR* helpFile) override
    {
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        // MEMBERID_NIL asks for the type itself rather than one of its members.
        if (memid == MEMBERID_NIL) {
            GiveString(type_.name, name);
            return GiveString(type_.help, doc);
        }
        // Inherited members are found too, the first match in base-first order.
        for (const TlFunc* f : AllFuncs(*data_, index_))
            if (f->id == memid) {
                GiveString(f->name, name);
                return GiveString(f->help, doc);
            }
        return TYPE_E_ELEMENTNOTFOUND;
    }

    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** object) override
    {
        if (!object)
            return E_INVALIDARG;
        *object = nullptr;
        if (type_.kind != TKIND_COCLASS)
            return TYPE_E_WRONGTYPEKIND;
        // For a coclass the type's GUID is its CLSID. outer is passed on unchanged for
        // aggregation.
        return CoCreateInstance(type_.guid, outer, CLSCTX_SERVER, riid, object);
    }
    STDMETHODIMP GetContainingTypeLib(ITypeLib** lib, UINT* index) override
    {
        // The library is returned with an added reference that the caller must release.
        if (index)
            *index = UINT(index_);
        if (lib) {
            *lib = lib_.Get();
            lib_->AddRef();
        }
        return S_OK;
    }

    // Type binding and member addresses are not offered; the library describes no variables and no
    // DLL modules.
    STDMETHODIMP GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    STDMETHODIMP GetVarDesc(UINT, void**) override { return TYPE_E_ELEMENTNOTFOUND; }
    STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override
    {
        return TYPE_E_BADMODULEKIND;
    }
    STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, void**) override { return E_NOTIMPL; }
    // No marshalling string is provided, and S_OK is still returned.
    STDMETHODIMP GetMops(MEMBERID, BSTR* mops) override
    {
        if (mops)
            *mops = nullptr;
        return S_OK;
    }
    STDMETHODIMP_(void) ReleaseVarDesc(void*) override {}

private:
    // Private, so the object cannot live on the stack or be deleted from outside the class. The
    // destructor frees any FuncBlock the caller never released.
    ~TypeInfoObject() override
    {
        for (FuncBlock* b : blocks_)
            delete b;
    }
    // -1 for an IDispatch base; otherwise the base's index, which Check has required to exist.
    int BaseIndex() const { return type_.base == "IDispatch" ? -1 : data_->IndexOf(type_.base); }

    ComPtr<ITypeLib> lib_;
    std::shared_ptr<const TlLibrary> data_;
    int index_;
    const TlType& type_;
    std::vector<FuncBlock*> blocks_;
};

// The library object shares its content with every type object it creates; none of them copies the
// description.
class TypeLibObject final : public TComObject<ITypeLib> {
public:
    explicit TypeLibObject(std::shared_ptr<const TlLibrary> data) : data_(std::move(data)) {}

    STDMETHODIMP_(UINT) GetTypeInfoCount() override { return UINT(data_->types.size()); }
    STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** info) override
    {
        if (!info)
            return E_INVALIDARG;
        *info = nullptr;
        if (index >= data_->types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *info = new TypeInfoObject(this, data_, int(index));
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* kind) override
    {
        if (!kind)
            return E_INVALIDARG;
        if (index >= data_->types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *kind = data_->types[index].kind;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** info) override
    {
        if (!info)
            return E_INVALIDARG;
        *info = nullptr;
        // The first type with the GUID is taken. Check rejects duplicate GUIDs in parsed
        // descriptions.
        for (size_t i = 0; i < data_->types.size(); ++i)
            if (data_->types[i].guid == guid)
                return GetTypeInfo(UINT(i), info);
        return TYPE_E_ELEMENTNOTFOUND;
    }
    STDMETHODIMP GetLibAttr(TLIBATTR** out) override
    {
        if (!out)
            return E_INVALIDARG;
        *out = new TLIBATTR{data_->guid, data_->lcid, SYS_WIN64, data_->major, data_->minor, data_->flags};
        return S_OK;
    }
    STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR* attr) override { delete attr; }
    // Not part of ITypeLib; TypeLibContent reaches it through a dynamic_cast.
    const std::shared_ptr<const TlLibrary>& Content() const { return data_; }
    STDMETHODIMP GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    STDMETHODIMP GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* helpContext,
                                  BSTR* helpFile) override
    {
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        // Index -1 asks for the library itself.
        if (index == -1) {
            GiveString(data_->name, name);
            return GiveString(data_->help, doc);
        }
        if (index < 0 || size_t(index) >= data_->types.size())
            return TYPE_E_ELEMENTNOTFOUND;
        GiveString(data_->types[index].name, name);
        return GiveString(data_->types[index].help, doc);
    }
    // The comparison uses SameText against type and member names only; parameter names are not
    // searched. The hash argument is ignored, and name is not rewritten to the stored spelling.
    STDMETHODIMP IsName(LPOLESTR name, ULONG, BOOL* found) override
    {
        if (!name || !found)
            return E_INVALIDARG;
        AnsiString n = OleStrToString(name);
        *found = FALSE;
        for (const TlType& t : data_->types) {
            if (SameText(t.name, n))
                *found = TRUE;
            for (const TlFunc& f : t.funcs)
                if (SameText(f.name, n))
                    *found = TRUE;
        }
        return S_OK;
    }
    STDMETHODIMP FindName(LPOLESTR, ULONG, ITypeInfo**, MEMBERID*, USHORT*) override { return E_NOTIMPL; }

private:
    ~TypeLibObject() override = default;
    std::shared_ptr<const TlLibrary> data_;
};

} // namespace

// The new library object takes the shared content as it is; no copy of the description is made.
HRESULT CreateTypeLibObject(std::shared_ptr<const TlLibrary> library, ITypeLib** out)
{
    if (!out)
        return E_INVALIDARG;
    *out = new TypeLibObject(std::move(library));
    return S_OK;
}

std::shared_ptr<const TlLibrary> TypeLibContent(ITypeLib* lib)
{
    // Succeeds only for objects created by CreateTypeLibObject; any other ITypeLib gives a null
    // pointer.
    auto* own = dynamic_cast<TypeLibObject*>(lib);
    return own ? own->Content() : nullptr;
}
