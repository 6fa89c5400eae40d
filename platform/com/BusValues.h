#pragma once
// Internal: values of type-library parameters on the bus.
//
//   BSTR s, long/int/SCODE i, short n, uint u, byte y, hyper x, VARIANT_BOOL b, double/float d,
//   IDispatch*/IUnknown* o (an object of the sending process; "/" is null), VARIANT v.
// Inside a VARIANT the value's own type gives the signature (also q, t for the unsigned types);
// VT_EMPTY travels as an empty av.
#include <QString>
#include <QVariant>

#include "com/Unknown.h"

// Texts beyond this many UTF-16 units are refused in both directions.
inline constexpr int kMaxBusText = 16 * 1024 * 1024;

// The signature of a parameter's type (the type itself, a pointer's target for pointers).
QString BusSignature(VARTYPE vt);

// The value of type vt held in v (for VT_VARIANT: v itself) as a bus value; peer is the process
// the value goes to (interfaces are handed out to it). E_INVALIDARG with an error object for a
// text the bus cannot carry (a null character, a broken surrogate, beyond the bound).
HRESULT ToBus(const VARIANT& v, VARTYPE vt, const QString& peer, QVariant& out);
// Who sent a bus value: a peer calling this process (its objects are a client's: calls back into
// them are bounded), or a peer answering a call of this process.
enum class BusSender { Caller, Callee };
// A bus value as a VARIANT of type vt (for VT_VARIANT: of the type the value has), owned by the
// caller; peer is the process it came from. DISP_E_TYPEMISMATCH when it has another type.
HRESULT FromBus(const QVariant& in, VARTYPE vt, const QString& peer, BusSender sender, VARIANT& out);
// The message of the last failed conversion of this thread, for an error reply.
QString BusValueFault();
