#pragma once
// Internal: COM failures as D-Bus errors and back.
//
// A failure travels as the error org.tonwick.COM.Error.<name of the HRESULT> (H<8 hex digits>
// when it has no name here) whose arguments are the message ("source: description (name,
// 0x...)"), the HRESULT as an int32, the source and the description.
#include <QDBusMessage>

#include "com/Unknown.h"

// The error reply to call for hr, with the error object's source and description (may be empty).
QDBusMessage ComErrorReply(const QDBusMessage& call, HRESULT hr, const QString& source,
                           const QString& description);
// The error reply for a failed Invoke: DISP_E_EXCEPTION carries EXCEPINFO's code and texts.
QDBusMessage InvokeErrorReply(const QDBusMessage& call, HRESULT hr, const EXCEPINFO& info);
// The HRESULT of a reply (S_OK for a method return). For an error, the thread's error object is
// set from the reply's source and description (a bus failure describes itself).
HRESULT ReplyResult(const QDBusMessage& reply);
// A failure of the bus rather than of the member: the peer is gone, went, or did not answer in time.
inline bool IsBusFailure(HRESULT hr)
{
    return hr == RPC_E_DISCONNECTED || hr == RPC_E_SERVER_DIED || hr == RPC_E_TIMEOUT;
}
// Sets the thread's error object (nothing when both texts are empty).
void SetErrorObject(const QString& source, const QString& description);
