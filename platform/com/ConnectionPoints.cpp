/*
 * Implements a connection point that keeps a list of sinks and raises events on them, and
 * reference-counted enumerators over connections or over a server's points. Advise stores a
 * referenced sink pointer with a rising cookie, and Unadvise or destruction releases it.
 * EnumConnections and CreateConnectionPointEnumerator copy the current list into an Enumerator,
 * which holds its own reference on every item until it is destroyed.
 */
#include "com/ConnectionPoints.h"

#include <utility>

namespace {

// Enumerates a snapshot of items that are AddRef'ed interface pointers (or hold one).
template <class Enum, class Item>
class Enumerator final : public TComObject<Enum> {
public:
    // The copied items are referenced here and released in the destructor, so the snapshot stays
    // valid after the source list changes.
    explicit Enumerator(std::vector<Item> items, size_t pos = 0) : items_(std::move(items)), pos_(pos)
    {
        for (Item& i : items_)
            Ref(i)->AddRef();
    }
    STDMETHODIMP Next(ULONG count, Item* out, ULONG* fetched) override
    {
        // Fetched may be left out only when at most one item is asked for.
        if (!out || (count > 1 && !fetched))
            return E_POINTER;
        ULONG n = 0;
        // Each handed-out item carries a new reference the caller owns. For example, with 3 items,
        // pos_ 2 and count 2, one item is written, fetched is 1 and the result is S_FALSE.
        for (; n < count && pos_ < items_.size(); ++n, ++pos_) {
            out[n] = items_[pos_];
            Ref(out[n])->AddRef();
        }
        if (fetched)
            *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override
    {
        // Skipping past the end leaves the position at the end and returns S_FALSE.
        pos_ += count;
        if (pos_ > items_.size()) {
            pos_ = items_.size();
            return S_FALSE;
        }
        return S_OK;
    }
    STDMETHODIMP Reset() override
    {
        pos_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(Enum** out) override
    {
        if (!out)
            return E_POINTER;
        *out = new Enumerator(items_, pos_);
        return S_OK;
    }

private:
    // Private, so only the last Release deletes an enumerator.
    ~Enumerator() override
    {
        for (Item& i : items_)
            Ref(i)->Release();
    }
    static IUnknown* Ref(const CONNECTDATA& d) { return d.pUnk; }
    static IUnknown* Ref(IConnectionPoint* p) { return p; }

    std::vector<Item> items_;
    size_t pos_;
};

} // namespace

TConnectionPoint::TConnectionPoint(IConnectionPointContainer* container, REFIID eventIid)
    : container_(container), iid_(eventIid)
{
}

TConnectionPoint::~TConnectionPoint()
{
    for (CONNECTDATA& c : connections_)
        c.pUnk->Release();
}

STDMETHODIMP TConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = iid_;
    return S_OK;
}

STDMETHODIMP TConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out)
{
    if (!out)
        return E_POINTER;
    *out = container_;
    // After DetachContainer the out parameter is null and the result is a failure.
    if (!container_)
        return E_UNEXPECTED;
    container_->AddRef();
    return S_OK;
}

STDMETHODIMP TConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    void* p = nullptr;
    // Event interfaces are dispatch interfaces; a sink may answer only IDispatch for them.
    if (FAILED(sink->QueryInterface(iid_, &p)) && FAILED(sink->QueryInterface(IID_IDispatch, &p)))
        return CONNECT_E_CANNOTCONNECT;
    // The pointer from QueryInterface already carries a reference; Unadvise or the destructor
    // releases it.
    connections_.push_back({static_cast<IUnknown*>(p), nextCookie_});
    *cookie = nextCookie_++;
    return S_OK;
}

STDMETHODIMP TConnectionPoint::Unadvise(DWORD cookie)
{
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        if (it->dwCookie == cookie) {
            IUnknown* sink = it->pUnk;
            // Erased before Release, so code run by the sink's Release sees the list already
            // without it.
            connections_.erase(it);
            sink->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP TConnectionPoint::EnumConnections(IEnumConnections** out)
{
    if (!out)
        return E_POINTER;
    *out = new Enumerator<IEnumConnections, CONNECTDATA>(connections_);
    return S_OK;
}

std::vector<ComPtr<IUnknown>> TConnectionPoint::Sinks() const
{
    std::vector<ComPtr<IUnknown>> sinks;
    // Each ComPtr adds a reference, so a sink that unadvises during an event stays alive until the
    // snapshot goes.
    for (const CONNECTDATA& c : connections_)
        sinks.emplace_back(c.pUnk);
    return sinks;
}

void TConnectionPoint::FireDispatch(DISPID dispid, const std::vector<VARIANT>& args) const
{
    // DISPPARAMS holds arguments last first, so {a, b} is passed as {b, a}.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    for (const ComPtr<IUnknown>& sink : Sinks()) {
        ComPtr<IDispatch> dispatch;
        // Sinks that do not answer IDispatch are passed over silently.
        if (FAILED(sink.As(dispatch)))
            continue;
        DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
        dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
                         nullptr);
    }
}

HRESULT CreateConnectionPointEnumerator(const std::vector<IConnectionPoint*>& points,
                                        IEnumConnectionPoints** out)
{
    if (!out)
        return E_POINTER;
    *out = new Enumerator<IEnumConnectionPoints, IConnectionPoint*>(points);
    return S_OK;
}
