/*
 * A test sink that stands in for a client of the agent server and keeps every callback it gets as
 * a line of text. Tests can then check the order and the arguments of what the server sent. Each
 * notification method hands its name and the arguments worth keeping to the private Note, which
 * appends the line and returns S_OK. The four IDispatch methods all return E_NOTIMPL, so the sink
 * answers only calls made through its interface methods, not late-bound calls by DISPID.
 */
#pragma once
// A client's notification sink that writes down every notification as text, e.g. "Idle(1,0)".
#include "agent/AgentServer.h"
#include "com/ComObject.h"

#include <string>
#include <vector>

class RecordingSink final : public TComObject<IAgentNotifySink> {
public:
    // Filled only by Note, oldest first; it is public so tests can read it directly.
    std::vector<std::string> Events;
    // The events of the named kinds ("Idle", "RequestStart", ...), in order.
    std::vector<std::string> Only(const std::vector<std::string>& prefixes) const;
    // True only for a whole entry such as "Idle(1,0)"; there is no partial match.
    bool Has(const std::string& event) const;

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }

    STDMETHODIMP Command(LONG commandID, IUnknown*) override { return Note("Command", {commandID}); }
    STDMETHODIMP ActivateInputState(LONG c, LONG a) override { return Note("ActivateInputState", {c, a}); }
    STDMETHODIMP Restart() override { return Note("Restart", {}); }
    STDMETHODIMP Shutdown() override { return Note("Shutdown", {}); }
    STDMETHODIMP VisibleState(LONG c, LONG v, LONG cause) override
    {
        return Note("VisibleState", {c, v, cause});
    }
    // Only the character and the key are kept; the two trailing coordinates are dropped, so clicks
    // at different places record the same text.
    STDMETHODIMP Click(LONG c, SHORT k, LONG, LONG) override { return Note("Click", {c, k}); }
    STDMETHODIMP DblClick(LONG c, SHORT k, LONG, LONG) override { return Note("DblClick", {c, k}); }
    STDMETHODIMP DragStart(LONG c, SHORT k, LONG, LONG) override { return Note("DragStart", {c, k}); }
    STDMETHODIMP DragComplete(LONG c, SHORT k, LONG, LONG) override { return Note("DragComplete", {c, k}); }
    STDMETHODIMP RequestStart(LONG r) override { return Note("RequestStart", {r}); }
    STDMETHODIMP RequestComplete(LONG r, LONG status) override
    {
        return Note("RequestComplete", {r, status});
    }
    STDMETHODIMP BookMark(LONG b) override { return Note("BookMark", {b}); }
    STDMETHODIMP Idle(LONG c, LONG start) override { return Note("Idle", {c, start}); }
    // Unlike the mouse events, all four arguments are kept, including the cause.
    STDMETHODIMP Move(LONG c, LONG x, LONG y, LONG cause) override { return Note("Move", {c, x, y, cause}); }
    STDMETHODIMP Size(LONG c, LONG w, LONG h) override { return Note("Size", {c, w, h}); }
    STDMETHODIMP BalloonVisibleState(LONG c, LONG v) override { return Note("BalloonVisibleState", {c, v}); }

private:
    // The arguments come as a list of longs, so the SHORT key values are widened to long before
    // they are printed.
    HRESULT Note(const char* name, std::vector<long> args);
};
