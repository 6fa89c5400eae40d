// The class factory, the objects' interface map and aggregation, the lock count with its quit
// message, and the warning box before the program ends while clients hold objects.
#include "AutomationServerTest.h"

#include "ReadSomeTextImpl.h"
#include "Reader_TLB.h"
#include "com/ComPtr.h"
#include "com/ConnectionPoints.h"
#include "com/ErrorInfo.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

#include <cctype>

namespace {

// IProvideClassInfo {B196B283-BAB4-101A-B69C-00AA00341D07}
constexpr IID IID_IProvideClassInfo = {
    0xB196B283, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

using ServerLifetime = AutomationServerTest;

// Every test asks the program for its class factory and makes the same calls on it that COM would
// make.
IClassFactory* Factory() { return ReadSomeTextClassFactory(); }

// An outer object that aggregates a ReadSomeText object: it answers IUnknown itself and hands
// every other interface to the inner object.
class Outer final : public IUnknown {
public:
    // The outer object's own IUnknown: it returns itself for IUnknown, refuses
    // IConnectionPointContainer and forwards every other request to Inner.
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        if (riid == IID_IConnectionPointContainer) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        return Inner ? Inner->QueryInterface(riid, object) : E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++Refs; }
    // Release never deletes, because the object lives on the test's stack. Refs only counts, so
    // the tests can check the references taken.
    STDMETHODIMP_(ULONG) Release() override { return --Refs; }

    // Starts at 1 for the test's own hold on the stack object.
    ULONG Refs = 1;
    ComPtr<IUnknown> Inner;
};

TEST_F(ServerLifetime, CreateInstanceResults)
{
    Outer outer;
    struct Case {
        const char* name;
        bool withOuter;
        IID iid;
        bool nullOut;
        HRESULT result;
    };
    // Aggregation is accepted only when IUnknown is asked for. Any other interface with an outer
    // object gives CLASS_E_NOAGGREGATION.
    const Case cases[] = {
        {"IUnknown", false, IID_IUnknown, false, S_OK},
        {"IReadSomeText", false, IID_IReadSomeText, false, S_OK},
        {"IDispatch", false, IID_IDispatch, false, S_OK},
        {"no connection points", false, IID_IConnectionPointContainer, false, E_NOINTERFACE},
        {"no class information", false, IID_IProvideClassInfo, false, E_NOINTERFACE},
        {"no error information", false, IID_ISupportErrorInfo, false, E_NOINTERFACE},
        {"null out pointer", false, IID_IUnknown, true, E_POINTER},
        {"aggregated IUnknown", true, IID_IUnknown, false, S_OK},
        {"aggregated other interface", true, IID_IReadSomeText, false, CLASS_E_NOAGGREGATION},
        {"aggregated IDispatch", true, IID_IDispatch, false, CLASS_E_NOAGGREGATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as non-null, so the test can see that a failing call sets it to null.
        void* object = reinterpret_cast<void*>(1); // a sentinel: set to null first
        const HRESULT hr =
            Factory()->CreateInstance(c.withOuter ? &outer : nullptr, c.iid, c.nullOut ? nullptr : &object);
        EXPECT_EQ(hr, c.result);
        if (c.nullOut)
            continue;
        EXPECT_EQ(object != nullptr, SUCCEEDED(hr));
        // A live object holds one server lock, and releasing it brings the count back to 0.
        EXPECT_EQ(ServerLockCount(), SUCCEEDED(hr) ? 1 : 0);
        if (object)
            static_cast<IUnknown*>(object)->Release();
        EXPECT_EQ(ServerLockCount(), 0);
    }
}

TEST_F(ServerLifetime, OneTableServesEveryInterface)
{
    ComPtr<IReadSomeText> text;
    ASSERT_EQ(
        Factory()->CreateInstance(nullptr, IID_IReadSomeText, reinterpret_cast<void**>(text.GetAddressOf())),
        S_OK);
    ComPtr<IUnknown> identity;
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(text.As(identity), S_OK);
    ASSERT_EQ(text.As(dispatch), S_OK);
    // IUnknown and IDispatch come back at the same address as IReadSomeText, which shows that one
    // table serves all three.
    EXPECT_EQ(static_cast<void*>(identity.Get()), static_cast<void*>(text.Get()));
    EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(text.Get()));
    EXPECT_EQ(text->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(text->QueryInterface(IID_IConnectionPointContainer, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // Every object is a new one; each holds one lock.
    ComPtr<IReadSomeText> second;
    ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IReadSomeText,
                                        reinterpret_cast<void**>(second.GetAddressOf())),
              S_OK);
    EXPECT_NE(second.Get(), text.Get());
    EXPECT_EQ(ServerLockCount(), 2);
}

// The aggregated object's table hands identity, AddRef and Release to the outer object; what
// the outer object does not answer comes from the object's own map.
TEST_F(ServerLifetime, AggregatedObjectDelegatesToItsOuterObject)
{
    Outer outer;
    // With an outer object only IUnknown may be asked for. The IUnknown the factory returns goes
    // into outer.Inner.
    ASSERT_EQ(
        Factory()->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(outer.Inner.GetAddressOf())),
        S_OK);
    EXPECT_EQ(outer.Refs, 1u) << "creating takes no reference on the outer object";
    ComPtr<IReadSomeText> text;
    // Outer forwards to Inner, and Inner's answer adds a reference on the outer object: Refs goes
    // from 1 to 2.
    ASSERT_EQ(outer.QueryInterface(IID_IReadSomeText, reinterpret_cast<void**>(text.GetAddressOf())), S_OK);
    EXPECT_EQ(outer.Refs, 2u);

    ComPtr<IUnknown> identity;
    // The interface's IUnknown is the outer object itself. That is another reference: 2 to 3, then
    // back to 2 after Reset.
    ASSERT_EQ(text.As(identity), S_OK);
    EXPECT_EQ(identity.Get(), static_cast<IUnknown*>(&outer));
    EXPECT_EQ(outer.Refs, 3u);
    identity.Reset();

    // The outer object refuses IConnectionPointContainer, and so does the object's map.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(text->QueryInterface(IID_IConnectionPointContainer, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    text.Reset();
    // With text released, Refs is back to 1. The inner object keeps the server lock until Inner is
    // reset.
    EXPECT_EQ(outer.Refs, 1u);
    EXPECT_EQ(ServerLockCount(), 1);
    outer.Inner.Reset();
    EXPECT_EQ(ServerLockCount(), 0);
}

// The last lock's release posts the quit message only in a run started with "AUTOMATION"; the
// loop then ends without the close handlers.
struct ReleaseCase {
    const char* commandLine;
    bool useLockServer;
    bool ends;
};

// gtest prints the parameter with this function, as its command line in quotes.
void PrintTo(const ReleaseCase& c, std::ostream* os) { *os << '"' << c.commandLine << '"'; }

class LastRelease : public AutomationServerTest, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(LastRelease, EndsOnlyAnAutomationRun)
{
    const ReleaseCase& c = GetParam();
    Arguments(c.commandLine);
    ReaderWatchdog dog(20000);
    CreateMainForm();
    bool closed = false;
    QObject::connect(ReaderForm, &TForm::OnClose, [&](QObject*, TCloseAction&) { closed = true; });

    ComPtr<IUnknown> object;
    if (c.useLockServer) {
        Factory()->LockServer(TRUE);
    } else {
        ASSERT_EQ(
            Factory()->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object.GetAddressOf())),
            S_OK);
    }
    // The first lock is held either through LockServer or through a live object. This extra pair
    // takes the count from 1 to 2 and back to 1, so no quit message may follow.
    Factory()->LockServer(TRUE);
    Factory()->LockServer(FALSE);
    PumpEvents();
    EXPECT_FALSE(Application->Terminated()) << "a lock is still held";
    if (c.useLockServer)
        Factory()->LockServer(FALSE);
    else
        object.Reset();
    // Releasing the last lock brings the count to 0. Only the automation runs should then post the
    // quit message.
    EXPECT_EQ(ServerLockCount(), 0);
    if (c.ends) {
        // Run returns only because the quit message is already waiting. The close handler never
        // runs, and Closing stays false.
        Application->Run();
        EXPECT_TRUE(Application->Terminated());
        EXPECT_FALSE(closed);
        EXPECT_FALSE(ReaderForm->Closing);
    } else {
        PumpEvents();
        EXPECT_FALSE(Application->Terminated());
    }
}

// "-Embedding /automation" also ends the run, so the automation switch counts in any letter case
// and after another switch. "-Embedding" alone does not end it.
INSTANTIATE_TEST_SUITE_P(Runs, LastRelease,
                         ::testing::Values(ReleaseCase{"/Automation", false, true},
                                           ReleaseCase{"/Automation", true, true},
                                           ReleaseCase{"-Embedding /automation", false, true},
                                           ReleaseCase{"-Embedding", false, false},
                                           ReleaseCase{"-d Test", false, false}),
                         [](const ::testing::TestParamInfo<ReleaseCase>& info) {
                             // The test name keeps only letters and digits: "-Embedding
                             // /automation" with an object becomes "EmbeddingautomationObject".
                             std::string name;
                             for (char ch : std::string(info.param.commandLine))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name + (info.param.useLockServer ? "LockServer" : "Object");
                         });

// Created by COM for an interface the object lacks: the object goes again, and with it the
// program when nothing else holds it.
TEST_F(ServerLifetime, RefusedInterfaceEndsAnAutomationRunWithoutObjects)
{
    Arguments("/Automation");
    ReaderWatchdog dog(20000);
    CreateMainForm();
    void* object = nullptr;
    // The object is created and released again inside the call and leaves no lock. The automation
    // run's quit message is then posted, so Run returns.
    EXPECT_EQ(Factory()->CreateInstance(nullptr, IID_IConnectionPointContainer, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(ServerLockCount(), 0);
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
}

// The exact caption and text the warning box has to show, including its \r\n line breaks.
const char* const WarningCaption = "Warnung des COM-Servers";
const char* const WarningText =
    "Diese Anwendung enthält noch aktive COM-Objekte. Mindestens ein Client verweist noch auf diese Objekte "
    "so daß "
    "manuelles Schließen dieser Anwendung dazu führen könnte, daß die Client-Anwendungen nicht korrekt "
    "funktionieren.\r\n\r\nSind Sie sicher, daß Sie diese Anwendung schließen möchten?";

TEST_F(ServerLifetime, TerminationCheckAsksWhileObjectsLive)
{
    struct Case {
        const char* name;
        bool holdObject;
        const char* answer;
        bool confirmed;
    };
    const Case cases[] = {
        {"no object", false, "&Ja", true},
        {"object held, Yes", true, "&Ja", true},
        {"object held, No", true, "&Nein", false},
    };
    // Each round's ComPtr releases its object when the round ends, so every case starts with no
    // locks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> object;
        if (c.holdObject) {
            ASSERT_EQ(Factory()->CreateInstance(nullptr, IID_IUnknown,
                                                reinterpret_cast<void**>(object.GetAddressOf())),
                      S_OK);
        }
        ReaderWatchdog dog(20000);
        ModalAnswerer answerer(QString::fromUtf8(c.answer), 50);
        std::string defaultButton;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Reads the box's icon and default button before the answerer clicks.
        answerer.BeforeAnswer = [&](QWidget* window) {
            if (auto* box = qobject_cast<QMessageBox*>(window)) {
                icon = box->icon();
                if (box->defaultButton())
                    defaultButton = box->defaultButton()->text().toStdString();
            }
        };
        // Without a live object the check returns true and shows no box.
        EXPECT_EQ(ConfirmServerExit(), c.confirmed);
        if (!c.holdObject) {
            EXPECT_TRUE(answerer.Shown.empty());
            continue;
        }
        ASSERT_EQ(answerer.Shown.size(), 1u);
        EXPECT_EQ(answerer.Shown[0].caption, WarningCaption);
        EXPECT_EQ(answerer.Shown[0].text, WarningText);
        EXPECT_EQ(defaultButton, "&Nein");
        EXPECT_EQ(icon, QMessageBox::Warning);
    }
}

// The main form's close asks the check; No lets the program run on with its form hidden.
TEST_F(ServerLifetime, ClosingTheMainFormWhileAClientHoldsAnObject)
{
    Arguments("-e");
    StartAutomationServer();
    ComPtr<IUnknown> object;
    ASSERT_EQ(
        Factory()->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(object.GetAddressOf())),
        S_OK);
    ReaderWatchdog dog(20000);
    CreateMainForm();
    {
        ModalAnswerer answerer("&Nein", 50);
        ReaderForm->Close();
        PumpEvents();
        EXPECT_EQ(answerer.AnsweredCaptions(), std::vector<std::string>{WarningCaption});
        EXPECT_FALSE(Application->Terminated());
        // "No" keeps the program running, but the form is hidden.
        EXPECT_FALSE(ReaderForm->Visible());
    }
    ModalAnswerer answerer("&Ja", 50);
    ReaderForm->Close();
    PumpEvents();
    EXPECT_EQ(answerer.AnsweredCaptions(), std::vector<std::string>{WarningCaption});
    // "Yes" lets the close end the application.
    EXPECT_TRUE(Application->Terminated());
}

} // namespace
