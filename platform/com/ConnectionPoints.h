#pragma once
// Connection points: how an object raises events on the sinks its clients connect.
#include <vector>

#include "base/Export.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"

struct IConnectionPointContainer;

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct TW_API IEnumConnections : IUnknown {
    static constexpr GUID uuid = {
        0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    STDMETHOD(Next)(ULONG count, CONNECTDATA* out, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumConnections** out) PURE;

protected:
    ~IEnumConnections() = default;
};

struct TW_API IConnectionPoint : IUnknown {
    static constexpr GUID uuid = {
        0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    STDMETHOD(GetConnectionInterface)(IID* iid) PURE;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** out) PURE;
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) PURE;
    STDMETHOD(Unadvise)(DWORD cookie) PURE;
    STDMETHOD(EnumConnections)(IEnumConnections** out) PURE;

protected:
    ~IConnectionPoint() = default;
};

struct TW_API IEnumConnectionPoints : IUnknown {
    static constexpr GUID uuid = {
        0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    STDMETHOD(Next)(ULONG count, IConnectionPoint** out, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumConnectionPoints** out) PURE;

protected:
    ~IEnumConnectionPoints() = default;
};

struct TW_API IConnectionPointContainer : IUnknown {
    static constexpr GUID uuid = {
        0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
    STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** out) PURE;
    STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** out) PURE;

protected:
    ~IConnectionPointContainer() = default;
};

inline constexpr IID IID_IEnumConnections = IEnumConnections::uuid;
inline constexpr IID IID_IConnectionPoint = IConnectionPoint::uuid;
inline constexpr IID IID_IEnumConnectionPoints = IEnumConnectionPoints::uuid;
inline constexpr IID IID_IConnectionPointContainer = IConnectionPointContainer::uuid;

// A ready connection point for a server: one event interface, any number of sinks. The server
// keeps it alive (it is reference counted like any object; create it with `new`, hold it in a
// ComPtr) and calls Sinks() to raise an event. The container is not referenced (no cycle);
// the server calls DetachContainer() before it goes.
class TW_API TConnectionPoint final : public TComObject<IConnectionPoint> {
public:
    TConnectionPoint(IConnectionPointContainer* container, REFIID eventIid);
    STDMETHOD(GetConnectionInterface)(IID* iid) override;
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** out) override;
    // Accepts a sink that answers the event interface (CONNECT_E_CANNOTCONNECT otherwise).
    STDMETHOD(Advise)(IUnknown* sink, DWORD* cookie) override;
    STDMETHOD(Unadvise)(DWORD cookie) override;
    STDMETHOD(EnumConnections)(IEnumConnections** out) override;

    // The connected sinks, as the event interface (a snapshot: a handler may Unadvise).
    std::vector<ComPtr<IUnknown>> Sinks() const;
    // Raises an event on every IDispatch sink: Invoke(dispid, DISPATCH_METHOD, args) where args
    // are in call order (the first argument first). Results of the sinks are ignored.
    void FireDispatch(DISPID dispid, const std::vector<VARIANT>& args) const;
    void DetachContainer() { container_ = nullptr; }

private:
    ~TConnectionPoint() override;
    IConnectionPointContainer* container_;
    IID iid_;
    DWORD nextCookie_ = 1;
    std::vector<CONNECTDATA> connections_;
};

// Builds an IEnumConnectionPoints over a server's points (each AddRef'ed).
TW_API HRESULT CreateConnectionPointEnumerator(const std::vector<IConnectionPoint*>& points,
                                               IEnumConnectionPoints** out);
