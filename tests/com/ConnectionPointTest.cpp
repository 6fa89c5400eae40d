/*
 * Checks TConnectionPoint: advised sinks get distinct cookies and one reference each, and an
 * object answering neither the event interface nor IDispatch is refused. FireDispatch calls Invoke
 * on the advised sinks and EnumConnections lists them. Unadvise works once per cookie, and
 * releasing the point releases the remaining sinks.
 */
#include <gtest/gtest.h>

#include "RefCount.h"
#include "com/ComBase.h"

namespace {

// A sink that records the events it receives.
class Sink final : public TComObject<IDispatch> {
public:
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override
    {
        // Arguments arrive last first, so rgvarg[1] is the first and rgvarg[0] the second; -1
        // marks a call without exactly two.
        events.push_back(
            {id, p->cArgs == 2 ? p->rgvarg[1].lVal : -1, p->cArgs == 2 ? p->rgvarg[0].lVal : -1});
        return S_OK;
    }
    struct Event {
        DISPID id;
        LONG first, second;
    };
    std::vector<Event> events;
};

// Answers neither the event interface nor IDispatch.
class NoSink final : public TStaticComObject<IUnknown> {};

TEST(ConnectionPoint, RaisesEventsOnAdvisedSinksUntilUnadvised)
{
    const IID events = StringToGUID("{3F1A7C22-5B0E-4C61-9D2A-7E4B8C9D0A11}");
    auto point = ComPtr<TConnectionPoint>::Attach(new TConnectionPoint(nullptr, events));
    auto a = ComPtr<Sink>::Attach(new Sink), b = ComPtr<Sink>::Attach(new Sink);
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(point->Advise(a.Get(), &ca), S_OK);
    ASSERT_EQ(point->Advise(b.Get(), &cb), S_OK);
    EXPECT_NE(ca, cb);
    // One reference from a, one taken by the point on Advise.
    EXPECT_EQ(RefCount(a.Get()), 2u);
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
    ASSERT_EQ(a->events.size(), 1u);
    EXPECT_EQ(a->events[0].first, 10); // call order arrives reversed in rgvarg
    EXPECT_EQ(a->events[0].second, 20);

    ComPtr<IEnumConnections> list;
    ASSERT_EQ(point->EnumConnections(&list), S_OK);
    CONNECTDATA data[3];
    ULONG fetched = 0;
    // Asking for 3 of 2 connections gives S_FALSE with 2 fetched; each returned pUnk carries a
    // reference the loop releases.
    EXPECT_EQ(list->Next(3, data, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    for (ULONG i = 0; i < fetched; ++i)
        data[i].pUnk->Release();
    list = nullptr;

    EXPECT_EQ(point->Unadvise(ca), S_OK);
    // The cookie is gone after the first Unadvise.
    EXPECT_EQ(point->Unadvise(ca), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(RefCount(a.Get()), 1u);
    point->FireDispatch(1, {x, y});
    EXPECT_EQ(a->events.size(), 1u);
    // b received both firings, a only the one before its Unadvise.
    EXPECT_EQ(b->events.size(), 2u);
    point = nullptr;
    EXPECT_EQ(RefCount(b.Get()), 1u); // the point released its sinks
}

} // namespace
