// Puts texts into one reading program from several client processes at once and checks the
// speech capture: every text read exactly once, no client stuck. Prints the time.
//
//   automation_bench [--clients N] [--texts M] [--member Text|Text2] [--noAgent 0|1]
//                    (defaults 8, 100, Text, 0: the character road; 1: the speech control's)
//
// Run under dbus-run-session, from build/bin (the reader and tonwick-setup lie beside it). A
// fresh machine is set up in a temporary folder. The benchmark itself creates the first object,
// which starts the reader, and holds it until the clients are done; then the reader ends. Every
// reading of the automation server ends with its 5-second pause, so the run takes at least 5 s
// per text.
#include "BenchMachine.h"
#include "Reader_TLB.h"
#include "base/AnsiString.h"
#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/ComPtr.h"
#include "configuration/AgentValues.h"
#include "registry/TRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string TextOf(int client, int text)
{
    return "Klient " + std::to_string(client) + " Text " + std::to_string(text);
}

// One client: creates its object and puts its texts one after the other. Exit code: the number
// of failed calls (at most 100), 101 when the object cannot be created.
int RunClient(int id, int texts, const std::string& member)
{
    CoInitialize(nullptr);
    ComPtr<IReadSomeText> object;
    HRESULT hr = CoCreateInstance(CLSID_ReadSomeText, nullptr, CLSCTX_LOCAL_SERVER, IID_IReadSomeText,
                                  reinterpret_cast<void**>(object.GetAddressOf()));
    if (FAILED(hr)) {
        std::fprintf(stderr, "client %d: CoCreateInstance 0x%08X\n", id, unsigned(hr));
        return 101;
    }
    int failed = 0;
    for (int t = 0; t < texts; ++t) {
        BstrHolder text(TextOf(id, t));
        hr = member == "Text2" ? object->put_Text2(text.Get()) : object->put_Text(text.Get());
        if (FAILED(hr)) {
            std::fprintf(stderr, "client %d text %d: 0x%08X\n", id, t, unsigned(hr));
            ++failed;
        }
    }
    return failed > 100 ? 100 : failed;
}

// The text a client put, from what the engine received: the character gets the voice tags and a
// blank in front of it.
std::string PutText(std::string spoken)
{
    for (;;) {
        const size_t start = spoken.find_first_not_of(' ');
        spoken.erase(0, start == std::string::npos ? spoken.size() : start);
        const size_t tagEnd =
            spoken.size() > 1 && spoken[0] == '\\' ? spoken.find('\\', 1) : std::string::npos;
        if (tagEnd == std::string::npos)
            return spoken;
        spoken.erase(0, tagEnd + 1);
    }
}

std::map<std::string, int> Captured(const QString& folder)
{
    std::map<std::string, int> counts;
    for (const QFileInfo& f : QDir(folder).entryInfoList({"*.txt"}, QDir::Files)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly))
            ++counts[PutText(file.readAll().toStdString())];
    }
    return counts;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int clients = 8, texts = 100, noAgent = 0;
    std::string member = "Text";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--client" && i + 3 < argc)
            return RunClient(std::stoi(value), std::stoi(argv[i + 2]), argv[i + 3]);
        if (option == "--clients")
            clients = std::stoi(value);
        else if (option == "--texts")
            texts = std::stoi(value);
        else if (option == "--member")
            member = value;
        else if (option == "--noAgent")
            noAgent = std::stoi(value);
    }
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "run it under dbus-run-session\n");
        return 1;
    }

    BenchMachine machine;
    if (!machine.Install())
        return 1;
    // This process and the clients it starts, from now on, work on the machine.
    machine.Enter();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QProcess regserver;
    regserver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    regserver.start(BenchBin() + "/reader", {"/regserver"});
    if (!regserver.waitForFinished(120000) || regserver.exitStatus() != QProcess::NormalExit ||
        regserver.exitCode() != 0) {
        std::fprintf(stderr, "the reader could not be registered\n");
        return 1;
    }
    {
        TRegistry reg;
        reg.RootKey = HKEY_CURRENT_USER;
        if (!reg.OpenKey(AgentValues::KeyPath, false)) {
            std::fprintf(stderr, "the machine has no configuration key\n");
            return 1;
        }
        reg.WriteBool(AgentValues::NoAgent.Name, noAgent != 0);
    }
    // Started once, by one client: clients that all find no server would each start one.
    CoInitialize(nullptr);
    ComPtr<IReadSomeText> keeper;
    HRESULT hr = CoCreateInstance(CLSID_ReadSomeText, nullptr, CLSCTX_LOCAL_SERVER, IID_IReadSomeText,
                                  reinterpret_cast<void**>(keeper.GetAddressOf()));
    if (FAILED(hr)) {
        std::fprintf(stderr, "the reader could not be started: 0x%08X\n", unsigned(hr));
        return 1;
    }

    std::printf("automation: %d clients x %d texts through %s, %s\n", clients, texts, member.c_str(),
                noAgent ? "speech control (noAgent 1)" : "character (noAgent 0)");
    std::fflush(stdout);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> running;
    for (int c = 0; c < clients; ++c) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {"--client", QString::number(c), QString::number(texts), QString::fromStdString(member)});
        running.push_back(std::move(p));
    }
    // The server reads one text after the other, so a client is stuck when it has not ended
    // 15 s per text of all clients after the start.
    const int limitMs = 15000 * clients * texts + 60000;
    int stuck = 0, failedCalls = 0;
    std::vector<double> endedMs;
    for (auto& p : running) {
        const qint64 left = limitMs - clock.elapsed();
        if (!p->waitForFinished(int(left > 0 ? left : 0))) {
            ++stuck;
            p->kill();
            p->waitForFinished();
            continue;
        }
        endedMs.push_back(double(clock.elapsed()));
        failedCalls += p->exitStatus() == QProcess::NormalExit ? p->exitCode() : 1;
    }
    const double callsDoneMs = double(clock.elapsed());

    // The texts put through Text are read after the calls; wait until the capture stops growing.
    size_t seen = 0;
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 15000) {
        QThread::msleep(500);
        const size_t now = QDir(machine.Capture).entryList({"*.txt"}, QDir::Files).size();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
    }
    keeper.Reset();
    const std::map<std::string, int> counts = Captured(machine.Capture);
    int lost = 0, twice = 0, strange = 0;
    for (int c = 0; c < clients; ++c)
        for (int t = 0; t < texts; ++t) {
            auto it = counts.find(TextOf(c, t));
            if (it == counts.end())
                ++lost;
            else if (it->second > 1)
                twice += it->second - 1;
        }
    for (const auto& [text, n] : counts)
        if (text.rfind("Klient ", 0) != 0)
            strange += n;

    std::printf("  calls of all clients done   %10.1f s (%.2f s per text)\n", callsDoneMs / 1000,
                callsDoneMs / 1000 / (clients * texts));
    std::printf("  texts read                  %10zu of %d\n", counts.size(), clients * texts);
    std::printf("  lost / read twice / other   %6d / %d / %d\n", lost, twice, strange);
    std::printf("  failed calls / stuck clients %5d / %d\n", failedCalls, stuck);
    return 0;
}
