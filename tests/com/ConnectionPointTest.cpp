#include <gtest/gtest.h>

#include "com/ComBase.h"

namespace {

// A sink that records the events it receives.
class Sink final : public IDispatch {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        *object = (riid == IID_IUnknown || riid == IID_IDispatch) ? this : nullptr;
        if (!*object) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override
    {
        events.push_back({id, p->cArgs == 2 ? p->rgvarg[1].lVal : -1, p->cArgs == 2 ? p->rgvarg[0].lVal : -1});
        return S_OK;
    }
    ULONG refs = 1;
    struct Event {
        DISPID id;
        LONG first, second;
    };
    std::vector<Event> events;
};

class NoSink final : public IUnknown {
public:
    STDMETHODIMP QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

TEST(ConnectionPoint, RaisesEventsOnAdvisedSinksUntilUnadvised)
{
    const IID events = StringToGUID("{3F1A7C22-5B0E-4C61-9D2A-7E4B8C9D0A11}");
    auto point = ComPtr<TConnectionPoint>::Attach(new TConnectionPoint(nullptr, events));
    Sink a, b;
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(point->Advise(&a, &ca), S_OK);
    ASSERT_EQ(point->Advise(&b, &cb), S_OK);
    EXPECT_NE(ca, cb);
    EXPECT_EQ(a.refs, 2u);
    NoSink none;
    DWORD cn = 0;
    EXPECT_EQ(point->Advise(&none, &cn), CONNECT_E_CANNOTCONNECT);

    VARIANT x, y;
    VariantInit(&x);
    VariantInit(&y);
    x.vt = y.vt = VT_I4;
    x.lVal = 10;
    y.lVal = 20;
    point->FireDispatch(1, {x, y});
    ASSERT_EQ(a.events.size(), 1u);
    EXPECT_EQ(a.events[0].first, 10);  // call order arrives reversed in rgvarg
    EXPECT_EQ(a.events[0].second, 20);

    ComPtr<IEnumConnections> list;
    ASSERT_EQ(point->EnumConnections(&list), S_OK);
    CONNECTDATA data[3];
    ULONG fetched = 0;
    EXPECT_EQ(list->Next(3, data, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    for (ULONG i = 0; i < fetched; ++i) data[i].pUnk->Release();
    list = nullptr;

    EXPECT_EQ(point->Unadvise(ca), S_OK);
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(a.refs, 1u);
    point->FireDispatch(1, {x, y});
    EXPECT_EQ(a.events.size(), 1u);
    EXPECT_EQ(b.events.size(), 2u);
    point = nullptr;
    EXPECT_EQ(b.refs, 1u);  // the point released its sinks
}

} // namespace
