// COM failures as D-Bus errors and back.
#include "com/BusErrors.h"

#include <QDBusError>

#include "com/ErrorInfo.h"
#include "com/OleError.h"

namespace {

// Every COM failure's error name starts with this; ReplyResult uses it to tell them from the bus's
// own errors.
const QString kErrorPrefix = QStringLiteral("org.tonwick.COM.Error.");

QString ErrorName(HRESULT hr)
{
    QString name = QString::fromLatin1(HResultName(hr));
    // A code without a name comes as 0x and hex digits, which become H and upper-case digits,
    // since an element of an error name cannot start with a digit.
    if (name.startsWith(QLatin1String("0x")))
        name = QLatin1Char('H') + name.mid(2).toUpper();
    return kErrorPrefix + name;
}

QString Bstr(BSTR b) { return b ? QString::fromUtf16(b, int(SysStringLen(b))) : QString(); }

} // namespace

void SetErrorObject(const QString& source, const QString& description)
{
    if (source.isEmpty() && description.isEmpty())
        return;
    SetErrorDescription(S_OK, source.toStdString(), description.toStdString());
}

QDBusMessage ComErrorReply(const QDBusMessage& call, HRESULT hr, const QString& source,
                           const QString& description)
{
    QString code = QString::fromLatin1(HResultName(hr));
    QString text = source.isEmpty() ? description : source + QStringLiteral(": ") + description;
    // With no texts the message is the system's text for hr; otherwise the code follows, padded to
    // 8 hex digits, so hr 1 gives 0x00000001.
    if (text.isEmpty())
        text = QString::fromStdString(SysErrorMessage(hr));
    else
        text += QStringLiteral(" (") + code + QStringLiteral(", 0x") +
                QString::number(uint32_t(hr), 16).toUpper().rightJustified(8, QLatin1Char('0')) +
                QLatin1Char(')');
    QDBusMessage reply = call.createErrorReply(ErrorName(hr), text);
    // The message is the first argument; these three make four, the count ReplyResult checks for.
    reply << int(hr) << source << description;
    return reply;
}

QDBusMessage InvokeErrorReply(const QDBusMessage& call, HRESULT hr, const EXCEPINFO& info)
{
    QString source = Bstr(info.bstrSource), description = Bstr(info.bstrDescription);
    // The reply takes over EXCEPINFO's strings: all three are freed here, so the caller must not
    // free or read them again.
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrHelpFile);
    // DISP_E_EXCEPTION gives way to the member's own code when that is a failure.
    if (hr == DISP_E_EXCEPTION && FAILED(info.scode))
        hr = info.scode;
    return ComErrorReply(call, hr, source, description);
}

HRESULT ReplyResult(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage)
        return S_OK;
    const QList<QVariant> args = reply.arguments();
    QString name = reply.errorName();
    // Only a reply of this runtime's form (the prefix, at least four arguments, an int32 second)
    // carries its HRESULT and texts back.
    if (name.startsWith(kErrorPrefix) && args.size() >= 4 && args[1].metaType().id() == QMetaType::Int) {
        HRESULT hr = HRESULT(args[1].toInt());
        SetErrorObject(args[2].toString(), args[3].toString());
        // A reply whose code is not a failure still fails, as E_FAIL.
        return FAILED(hr) ? hr : E_FAIL;
    }
    HRESULT hr = E_FAIL;
    switch (QDBusError(reply).type()) {
    case QDBusError::NoReply: hr = RPC_E_SERVER_DIED; break;
    case QDBusError::Timeout: hr = RPC_E_TIMEOUT; break;
    case QDBusError::Disconnected:
    case QDBusError::ServiceUnknown:
    case QDBusError::UnknownObject: hr = RPC_E_DISCONNECTED; break;
    case QDBusError::InvalidArgs:
    case QDBusError::InvalidSignature:
    case QDBusError::LimitsExceeded: hr = E_INVALIDARG; break;
    case QDBusError::UnknownMethod:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownProperty: hr = DISP_E_MEMBERNOTFOUND; break;
    case QDBusError::NoMemory: hr = E_OUTOFMEMORY; break;
    case QDBusError::AccessDenied: hr = E_ACCESSDENIED; break;
    default: break;
    }
    // Any other error is described by the bus's own message, under the source D-Bus.
    SetErrorObject(QStringLiteral("D-Bus"), reply.errorMessage());
    return hr;
}
