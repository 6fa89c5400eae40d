// The local-server transport on the session bus, installed in every process of the runtime:
// class objects are published under their class's bus name, found there, or their server is
// started from its LocalServer32 command and awaited.
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include "base/CommandLine.h"
#include "base/Environment.h"
#include "base/FileLock.h"
#include "base/Files.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "com/ClassesKeys.h"
#include "com/ComApi.h"
#include "com/ComBus.h"
#include "com/ExportedObjects.h"
#include "com/RemoteObjects.h"
#include "com/TypeCatalog.h"

namespace {

constexpr int kStartBoundMs = 10000;

bool Running(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

QString OwnerOf(const QString& name)
{
    QDBusReply<QString> owner = ComBus().interface()->serviceOwner(name);
    return owner.isValid() ? owner.value() : QString();
}

// One start of a class's server at a time on the machine: clients that find no server at once
// would otherwise each start one, and all but the first could not publish. An flock on a file in
// the machine's registry folder, waited for while the apartment is served; left empty, or not
// held, when the file cannot be opened or the wait is too long (then the start goes ahead
// unserialized).
void LockStart(std::optional<FileLock>& lock, REFCLSID clsid, int boundMs)
{
    const std::string path = std::string(TonwickRoot()) + "/registry/start-" + GUIDToString(clsid) + ".lock";
    try {
        lock.emplace(path, std::chrono::milliseconds(boundMs), [] { ServeFor(20); });
        if (!lock->Held())
            TW_WARN(com, "cannot lock %s: another start takes too long", path.c_str());
    } catch (const Exception& e) {
        TW_WARN(com, "%s", e.what());
    }
}

class BusTransport final : public LocalServerTransport {
public:
    HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object) override
    {
        if (!ComBus().isConnected()) {
            TW_WARN(com, "no session bus: %s", qPrintable(ComBus().lastError().message()));
            return REGDB_E_CLASSNOTREG;
        }
        const QString name = ClassBusName(clsid);
        QString owner = OwnerOf(name);
        std::optional<FileLock> starting;
        if (owner.isEmpty()) {
            AnsiString command;
            if (!ReadClassesString("CLSID\\" + GUIDToString(clsid) + "\\LocalServer32", "", command) ||
                Trim(command).empty())
                return REGDB_E_CLASSNOTREG;
            LockStart(starting, clsid, kStartBoundMs + 2000);
            owner = OwnerOf(name); // started by another client meanwhile
            if (owner.isEmpty()) {
                HRESULT hr = StartServer(command, name, owner);
                if (FAILED(hr))
                    return hr;
            }
        }
        return ImportClassObject(owner, clsid, riid, object);
    }

    HRESULT RegisterClassObject(REFCLSID clsid, IUnknown* classObject, DWORD, DWORD cookie) override
    {
        if (!ComBus().isConnected()) {
            TW_WARN(com, "cannot publish %s: no session bus", GUIDToString(clsid).c_str());
            return RPC_E_DISCONNECTED;
        }
        const QString name = ClassBusName(clsid);
        PublishClassObject(clsid, classObject);
        QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
            ComBus().interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                  QDBusConnectionInterface::DontAllowReplacement);
        if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
            WithdrawClassObject(clsid);
            TW_WARN(com, "cannot publish %s as %s: %s", GUIDToString(clsid).c_str(), qPrintable(name),
                    reply.isValid() ? "the name is taken" : qPrintable(reply.error().message()));
            return CO_E_OBJISREG;
        }
        TW_TRACE(com, "published %s as %s", GUIDToString(clsid).c_str(), qPrintable(name));
        std::lock_guard<std::mutex> guard(lock_);
        published_[cookie] = clsid;
        return S_OK;
    }

    HRESULT RevokeClassObject(DWORD cookie) override
    {
        CLSID clsid;
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto it = published_.find(cookie);
            if (it == published_.end())
                return E_INVALIDARG;
            clsid = it->second;
            published_.erase(it);
        }
        ComBus().interface()->unregisterService(ClassBusName(clsid));
        WithdrawClassObject(clsid);
        return S_OK;
    }

private:
    // Starts the server directly (no shell) and waits for its class object on the bus.
    static HRESULT StartServer(const AnsiString& command, const QString& name, QString& owner)
    {
        std::vector<AnsiString> argv = SplitCommandLine(command);
        if (argv.empty())
            return CO_E_SERVER_EXEC_FAILURE;
        AnsiString program = ResolveProgram(ToPosixPath(argv[0]));
        QStringList args;
        for (size_t i = 1; i < argv.size(); ++i)
            args << QString::fromStdString(argv[i]);
        qint64 pid = 0;
        if (!QProcess::startDetached(QString::fromStdString(program), args, QString(), &pid)) {
            TW_WARN(com, "cannot start the server %s", program.c_str());
            return CO_E_SERVER_EXEC_FAILURE;
        }
        TW_TRACE(com, "started %s (%lld), waiting for %s", command.c_str(), pid, qPrintable(name));
        AddTypeLibraryFile(program);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kStartBoundMs) {
            owner = OwnerOf(name);
            if (!owner.isEmpty())
                return S_OK;
            if (!Running(pid)) {
                owner = OwnerOf(name); // it may have handed over to a server already running
                if (!owner.isEmpty())
                    return S_OK;
                TW_WARN(com, "the server %s ended without publishing its class object", program.c_str());
                return CO_E_SERVER_EXEC_FAILURE;
            }
            ServeFor(20);
        }
        TW_WARN(com, "the server %s did not publish its class object within %d s", program.c_str(),
                kStartBoundMs / 1000);
        return CO_E_SERVER_EXEC_FAILURE;
    }

    std::mutex lock_;
    std::map<DWORD, CLSID> published_;
};

// Every process of the runtime reaches local servers through the bus. Kept to the end of the
// process: class objects may be revoked during exit.
[[maybe_unused]] const bool installed = (SetLocalServerTransport(new BusTransport), true);

} // namespace
