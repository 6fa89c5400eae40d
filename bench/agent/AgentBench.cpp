// Prints, in one run on a fresh machine (tonwick-setup, speech capture):
//  - the time from Speak to the first audio sample espeak-ng hands to the engine, through a
//    character (IAgentCharacterEx::Speak) and through the speech control (IDirectSS::Speak), the
//    same text with the same voice;
//  - the time from Load to the character on screen (Load, GetCharacterEx, Show), and to the end
//    of its Show animation;
//  - the time from the Speak of a 300,000-character text to its first audio sample (the balloon
//    takes the text on the GUI thread first).
// The first sample is seen by this program's espeak_SetSynthCallback, which stands in front of
// espeak-ng's and passes every call on.
#include "BenchMachine.h"
#include "DirectSS_TLB.h"
#include "Figures.h"
#include "agent/AgentServer.h"
#include "com/BstrHolder.h"
#include "com/ComApi.h"
#include "com/ComObject.h"
#include "com/ComPtr.h"
#include "com/VariantHolder.h"
#include "support/WaitUntil.h"

#include <espeak-ng/speak_lib.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Rounds = 20;
constexpr int LoadRounds = 10;
// The waits pump the events without a pause between their looks: the character's requests pass
// the GUI thread, and the clock is read when a wait ends.
constexpr int Closely = 0;
const char* Text = "Guten Tag, dies ist der erste Satz, den Tonwick vorliest. Danach folgt noch mehr Text.";

t_espeak_callback* EngineCallback = nullptr;
std::atomic<bool> Seen{false};
std::atomic<int64_t> FirstNs{0};

int Observe(short* wav, int count, espeak_EVENT* events)
{
    if (wav && count > 0 && !Seen.exchange(true))
        FirstNs = Clock::now().time_since_epoch().count();
    return EngineCallback ? EngineCallback(wav, count, events) : 0;
}

double Ms(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void Print(const char* what, const Figures& f) { PrintFigures(what, f, 46); }

size_t Captured(const QString& folder) { return QDir(folder).entryList({"*.txt"}, QDir::Files).size(); }

// Speaks the text `Rounds` times (after one round that loads the voice) and measures Speak to the
// first sample; each round waits until the text is captured.
std::vector<double> Measure(const QString& capture, const std::function<void()>& speak)
{
    std::vector<double> ms;
    for (int i = 0; i <= Rounds; ++i) {
        size_t before = Captured(capture);
        Seen = false;
        Clock::time_point start = Clock::now();
        speak();
        if (!PumpUntil([&] { return Seen.load(); }, Patience, Closely) ||
            !PumpUntil([&] { return Captured(capture) > before; }, Patience, Closely)) {
            std::printf("a text was not spoken\n");
            return {};
        }
        if (i > 0)
            ms.push_back(Ms(start, Clock::time_point(Clock::duration(FirstNs.load()))));
    }
    return ms;
}

// Notes the last completed request.
class CompletionSink final : public TComObject<IAgentNotifySink> {
public:
    LONG Completed = 0;
    STDMETHODIMP RequestComplete(LONG request, LONG) override
    {
        Completed = request;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    STDMETHODIMP Command(LONG, IUnknown*) override { return S_OK; }
    STDMETHODIMP ActivateInputState(LONG, LONG) override { return S_OK; }
    STDMETHODIMP Restart() override { return S_OK; }
    STDMETHODIMP Shutdown() override { return S_OK; }
    STDMETHODIMP VisibleState(LONG, LONG, LONG) override { return S_OK; }
    STDMETHODIMP Click(LONG, SHORT, LONG, LONG) override { return S_OK; }
    STDMETHODIMP DblClick(LONG, SHORT, LONG, LONG) override { return S_OK; }
    STDMETHODIMP DragStart(LONG, SHORT, LONG, LONG) override { return S_OK; }
    STDMETHODIMP DragComplete(LONG, SHORT, LONG, LONG) override { return S_OK; }
    STDMETHODIMP RequestStart(LONG) override { return S_OK; }
    STDMETHODIMP BookMark(LONG) override { return S_OK; }
    STDMETHODIMP Idle(LONG, LONG) override { return S_OK; }
    STDMETHODIMP Move(LONG, LONG, LONG, LONG) override { return S_OK; }
    STDMETHODIMP Size(LONG, LONG, LONG) override { return S_OK; }
    STDMETHODIMP BalloonVisibleState(LONG, LONG) override { return S_OK; }
};

QWidget* CharacterWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "AgentCharacterWindow")
            return w;
    return nullptr;
}

} // namespace

extern "C" void espeak_SetSynthCallback(t_espeak_callback* callback)
{
    using Setter = void (*)(t_espeak_callback*);
    // espeak-ng came in with the speech engine, loaded by a module: find it there.
    static Setter real = [] {
        void* lib = dlopen("libespeak-ng.so.1", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<Setter>(dlsym(lib, "espeak_SetSynthCallback")) : nullptr;
    }();
    EngineCallback = callback;
    if (real)
        real(&Observe);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchMachine machine;
    if (!machine.Install({"word"}))
        return 1;
    machine.Enter();
    QApplication app(argc, argv);
    CoInitialize(nullptr);

    ComPtr<IDirectSS> control;
    ComPtr<IAgentEx> server;
    if (FAILED(CoCreateInstance(CLSID_DirectSS, nullptr, CLSCTX_SERVER, IID_IDirectSS, control.PutVoid())) ||
        FAILED(CoCreateInstance(CLSID_AgentServer, nullptr, CLSCTX_SERVER, IID_IAgentEx, server.PutVoid()))) {
        std::printf("the speech control or the character server cannot be created\n");
        return 1;
    }

    ComPtr<CompletionSink> sink = ComPtr<CompletionSink>::Attach(new CompletionSink);
    LONG sinkID = 0;
    server->Register(static_cast<IAgentNotifySink*>(sink.Get()), &sinkID);

    // Load and show, each round a character of its own.
    std::vector<double> onScreen, shown;
    const std::string file = machine.Root.toStdString() + "/windows/msagent/chars/alma.acs";
    for (int i = 0; i <= LoadRounds; ++i) {
        VariantHolder key = VariantHolder::OfText(file);
        LONG id = 0, request = 0;
        ComPtr<IAgentCharacterEx> character;
        Clock::time_point start = Clock::now();
        HRESULT hr = server->Load(key.Get(), &id, &request);
        if (FAILED(hr) || FAILED(server->GetCharacterEx(id, &character))) {
            std::printf("the character cannot be loaded\n");
            return 1;
        }
        character->SetPosition(800, 600);
        character->Show(FALSE, &request);
        PumpUntil([] { return CharacterWindow() && CharacterWindow()->isVisible(); }, Patience, Closely);
        Clock::time_point visible = Clock::now();
        PumpUntil([&] { return sink->Completed == request; }, Patience, Closely);
        Clock::time_point animated = Clock::now();
        if (i > 0) {
            onScreen.push_back(Ms(start, visible));
            shown.push_back(Ms(start, animated));
        }
        character.Reset();
        server->Unload(id);
    }

    LONG id = 0, request = 0;
    ComPtr<IAgentCharacterEx> character;
    server->Load(VariantHolder::OfText(file).Get(), &id, &request);
    server->GetCharacterEx(id, &character);
    character->SetLanguageID(AgentLanguageGerman);
    character->Show(TRUE, &request);
    BstrHolder text(Text);

    std::vector<double> viaCharacter =
        Measure(machine.Capture, [&] { character->Speak(text.Get(), nullptr, &request); });
    std::vector<double> viaControl = Measure(machine.Capture, [&] { control->Speak(text.Get()); });
    if (viaCharacter.empty() || viaControl.empty())
        return 1;
    Figures c = Summarise(viaCharacter), s = Summarise(viaControl);
    std::printf(
        "Speak to the first audio sample, %d rounds, text of %zu characters (goal: the character at most "
        "30 ms more):\n",
        Rounds, strlen(Text));
    Print("through the character:", c);
    Print("through the speech control:", s);
    std::printf("%-46s %+7.2f ms (median)\n", "the character's extra time:", c.Median - s.Median);
    std::printf("Load and show a character, %d rounds (goal: under 150 ms):\n", LoadRounds);
    Print("Load to the character on screen:", Summarise(onScreen));
    Print("Load to the end of its Show animation:", Summarise(shown));

    // A long text, once: its first sample, then the rest is stopped.
    std::string longText;
    while (longText.size() < 300000)
        longText += std::string(Text) + " ";
    longText.resize(300000);
    BstrHolder longBstr(longText);
    Seen = false;
    Clock::time_point start = Clock::now();
    character->Speak(longBstr.Get(), nullptr, &request);
    if (!PumpUntil([&] { return Seen.load(); }, 60000, Closely)) {
        std::printf("the long text was not spoken\n");
        return 1;
    }
    std::printf("%-46s %7.2f ms\n", "Speak of 300,000 characters to the first sample:",
                Ms(start, Clock::time_point(Clock::duration(FirstNs.load()))));
    character->StopAll(AgentStopAllTypes);

    character.Reset();
    server->Unload(id);
    return 0;
}
