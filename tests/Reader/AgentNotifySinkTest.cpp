// The character's notification sink: what it posts to its window for each notification, its
// interfaces and reference count, and its type information from the server's registered library.
#include "ReaderTest.h"

#include "AgentNotifySink.h"
#include "com/ComPtr.h"
#include "com/TypeLib.h"
#include "vcl/AppEvnts.h"

#include <QCoreApplication>

#include <string>
#include <vector>

namespace {

// Three distinct non-zero ids. The table cases 99 and 0 match none of them, so those commands
// belong to nobody.
constexpr LONG InfoId = 21, StopId = 22, SettingsId = 23;

// A sink as LoadAgent leaves it (one reference, the three ids, the window), and what reaches the
// window.
class AgentNotifySinkTest : public ReaderMachineTest {
protected:
    // The machine: an empty one, or a complete one with the server's registered type library.
    virtual bool Complete() const { return false; }

    // The order matters: first the machine, then the window and the message hook, and last the
    // sink. The sink is set up as LoadAgent leaves it and holds the single reference that TearDown
    // releases.
    void SetUp() override
    {
        ReaderMachineTest::SetUp();
        // The derived fixture returns true here so the server's type library is installed. On the
        // empty machine, every type-information lookup that gets past the sink's own checks fails
        // at the loader.
        if (Complete()) {
            ASSERT_TRUE(Install());
        } else {
            EnterEmpty();
        }
        window_ = new TForm(nullptr);
        events_ = new TApplicationEvents;
        // The hook takes only messages aimed at this window whose number lies from WM_READER_STOP
        // to WM_READER_SETTINGS. It records each one, requires both parameters to be zero, and
        // marks it handled.
        QObject::connect(events_, &TApplicationEvents::OnMessage, [this](MSG& msg, bool& handled) {
            if (msg.hwnd == window_->Handle() && msg.message >= WM_READER_STOP &&
                msg.message <= WM_READER_SETTINGS) {
                posted_.push_back(msg.message);
                EXPECT_EQ(msg.wParam, 0u);
                EXPECT_EQ(msg.lParam, 0);
                handled = true;
            }
        });
        // AddRef brings the count to one, matching the reference LoadAgent keeps. The ids and the
        // window are set directly instead of through the server.
        sink_ = new AgentNotifySink;
        sink_->AddRef();
        sink_->InfoCommandID = InfoId;
        sink_->StopCommandID = StopId;
        sink_->SettingsCommandID = SettingsId;
        sink_->NotifyWindow = window_->Handle();
    }
    void TearDown() override
    {
        // An ASSERT failing in SetUp returns before the sink is created, so sink_ can still be
        // null here.
        if (sink_)
            sink_->Release();
        delete events_;
        delete window_;
        ReaderMachineTest::TearDown();
    }

    // The messages posted so far, once the queue is empty.
    std::vector<UINT> TakePosted()
    {
        // The watchdog bounds the event pumping in case a posted message never arrives.
        Watchdog dog;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // std::exchange hands back what was collected and leaves posted_ empty, so each case sees
        // only its own messages.
        return std::exchange(posted_, {});
    }

    TForm* window_ = nullptr;
    TApplicationEvents* events_ = nullptr;
    AgentNotifySink* sink_ = nullptr;
    std::vector<UINT> posted_;
};

// A command posts only when its id equals one of the three set in SetUp. Idle posts START for any
// non-zero flag, for example 1 or -7, and END for 0.
TEST_F(AgentNotifySinkTest, CommandsAndIdlePostTheirMessages)
{
    struct Case {
        const char* name;
        enum { Command, Idle } kind;
        LONG value;
        std::vector<UINT> posted;
    };
    const Case cases[] = {
        {"Info", Case::Command, InfoId, {WM_READER_SHOWINFO}},
        {"Beenden", Case::Command, StopId, {WM_READER_STOP}},
        {"Einstellungen", Case::Command, SettingsId, {WM_READER_SETTINGS}},
        {"a command of another client", Case::Command, 99, {}},
        {"command id 0", Case::Command, 0, {}},
        {"idle begins", Case::Idle, 1, {WM_READER_IDLE_START}},
        {"idle begins, any flag but 0", Case::Idle, -7, {WM_READER_IDLE_START}},
        {"idle ends", Case::Idle, 0, {WM_READER_IDLE_END}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Idle's flag is its second argument. The first argument, 5, is the same in every case.
        HRESULT result = c.kind == Case::Command ? sink_->Command(c.value, nullptr) : sink_->Idle(5, c.value);
        EXPECT_EQ(result, S_OK);
        // Posted, not sent: nothing arrives inside the call.
        EXPECT_TRUE(posted_.empty());
        // Draining the queue here also keeps a message from one case out of the next case's
        // comparison.
        EXPECT_EQ(TakePosted(), c.posted);
    }
}

// Until LoadAgent sets the ids, no command the server reports matches one of them.
TEST_F(AgentNotifySinkTest, FreshSinkMatchesNoServerCommand)
{
    // This sink never gets ids. It does get a window, so any match would be recorded; ids 1, 2, 3
    // and 100 show that none is.
    AgentNotifySink* fresh = new AgentNotifySink;
    EXPECT_EQ(fresh->AddRef(), 1u);
    fresh->NotifyWindow = window_->Handle();
    for (LONG id : {1, 2, 3, 100})
        EXPECT_EQ(fresh->Command(id, nullptr), S_OK);
    EXPECT_EQ(TakePosted(), std::vector<UINT>{});
    // The count returns to zero here, the sink deletes itself, and nothing is left for TearDown.
    EXPECT_EQ(fresh->Release(), 0u);
}

// Each of these notifications returns S_OK, posts nothing and takes no reference. HelpComplete
// even gets StopId and still posts nothing, so only Command acts on the ids.
TEST_F(AgentNotifySinkTest, OtherNotificationsAreAnsweredAndIgnored)
{
    BSTR none = nullptr;
    const HRESULT results[] = {
        sink_->ActivateInputState(1, 1),
        sink_->Restart(),
        sink_->Shutdown(),
        sink_->VisibleState(1, 0, 2),
        sink_->Click(1, 1, 10, 10),
        sink_->DblClick(1, 1, 10, 10),
        sink_->DragStart(1, 1, 10, 10),
        sink_->DragComplete(1, 1, 10, 10),
        sink_->RequestStart(4),
        sink_->RequestComplete(4, 0),
        sink_->BookMark(3),
        sink_->Move(1, 5, 5, 1),
        sink_->Size(1, 128, 128),
        sink_->BalloonVisibleState(1, 1),
        sink_->HelpComplete(1, StopId, 1),
        sink_->ListeningState(1, 1, 0),
        sink_->DefaultCharacterChange(none),
        sink_->AgentPropertyChange(),
        sink_->ActiveClientChange(1, 0),
    };
    for (HRESULT r : results)
        EXPECT_EQ(r, S_OK);
    EXPECT_EQ(TakePosted(), std::vector<UINT>{});
    EXPECT_EQ(sink_->RefCount, 1);
}

// Only IUnknown and IAgentNotifySink are answered. IDispatch is refused even though the sink
// implements its methods.
TEST_F(AgentNotifySinkTest, AnswersOnlyItsOwnTwoInterfaces)
{
    const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        const char* name;
        IID iid;
        HRESULT result;
    };
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, S_OK},
        {"IAgentNotifySink", IID_IAgentNotifySink, S_OK},
        {"IDispatch", IID_IDispatch, E_NOINTERFACE},
        {"IAgentNotifySinkEx", IID_IAgentNotifySinkEx, E_NOINTERFACE},
        {"another interface", other, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output starts non-null so that a refusal is seen to write null rather than leave the
        // pointer untouched.
        void* object = reinterpret_cast<void*>(0x1);
        const LONG before = sink_->RefCount;
        EXPECT_EQ(sink_->QueryInterface(c.iid, &object), c.result);
        if (c.result == S_OK) {
            EXPECT_EQ(object, static_cast<IAgentNotifySink*>(sink_));
            EXPECT_EQ(sink_->RefCount, before + 1);
            // Release returns the count from before the query, which shows the query added exactly
            // one reference.
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), static_cast<ULONG>(before));
        } else {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(sink_->RefCount, before);
        }
    }
}

// A new sink starts at zero references, not one, so its creator must AddRef before handing it out.
TEST_F(AgentNotifySinkTest, CountsItsReferences)
{
    AgentNotifySink* sink = new AgentNotifySink;
    EXPECT_EQ(sink->RefCount, 0);
    EXPECT_EQ(sink->AddRef(), 1u);
    EXPECT_EQ(sink->AddRef(), 2u);
    EXPECT_EQ(sink->Release(), 1u);
    // The sink is not touched after the last Release.
    EXPECT_EQ(sink->Release(), 0u); // deleted here
}

// The type-information operations' refusals, which come before the library is looked at.
TEST_F(AgentNotifySinkTest, TypeInformationRefusals)
{
    UINT count = 0;
    // One type-information entry is reported, and only index 0 is valid.
    EXPECT_EQ(sink_->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);

    struct Case {
        const char* name;
        UINT index;
        LCID lcid;
        HRESULT result;
    };
    const Case cases[] = {
        {"index 1", 1, 0x0409, TYPE_E_ELEMENTNOTFOUND},
        {"German", 0, 0x0407, DISP_E_UNKNOWNLCID},
        {"French", 0, 0x040C, DISP_E_UNKNOWNLCID},
        {"Swiss German", 0, 0x0807, DISP_E_UNKNOWNLCID},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal must also clear the output pointer.
        ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
        EXPECT_EQ(sink_->GetTypeInfo(c.index, c.lcid, &info), c.result);
        EXPECT_EQ(info, nullptr);
    }
    // A null output pointer is refused before the index or locale is checked.
    EXPECT_EQ(sink_->GetTypeInfo(0, 0x0409, nullptr), E_POINTER);

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Command")};
    DISPID id = 0;
    // GetIDsOfNames and Invoke accept only IID_NULL as their interface argument. Any other IID,
    // even the sink's own, is refused.
    EXPECT_EQ(sink_->GetIDsOfNames(IID_IUnknown, names, 1, 0x0409, &id), DISP_E_UNKNOWNINTERFACE);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(
        sink_->Invoke(1, IID_IAgentNotifySink, 0x0409, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
        DISP_E_UNKNOWNINTERFACE);
    // A locale the sink refuses ends the name lookup before the library.
    EXPECT_EQ(sink_->GetIDsOfNames(IID_NULL, names, 1, 0x0407, &id), DISP_E_UNKNOWNLCID);
}

// Without the server's type library the loader's failure comes back as it is.
TEST_F(AgentNotifySinkTest, WithoutTheServersLibraryItsFailureIsReturned)
{
    // Only the primary language counts: the system default (0x0800) is neutral.
    for (LCID lcid : {LCID{0}, LCID{0x0409}, LCID{0x0809}, LOCALE_SYSTEM_DEFAULT}) {
        // Locale 0, US English, UK English and the system default all pass the locale check. The
        // missing library's error is then returned as the loader gives it.
        ITypeInfo* info = nullptr;
        EXPECT_EQ(sink_->GetTypeInfo(0, lcid, &info), TYPE_E_LIBNOTREGISTERED);
        EXPECT_EQ(info, nullptr);
    }
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Idle")};
    DISPID id = 0;
    EXPECT_EQ(sink_->GetIDsOfNames(IID_NULL, names, 1, 0, &id), TYPE_E_LIBNOTREGISTERED);
}

// The same fixture, but its SetUp installs the server's type library first.
class AgentNotifySinkWithServerTest : public AgentNotifySinkTest {
protected:
    bool Complete() const override { return true; }
};

TEST_F(AgentNotifySinkWithServerTest, TypeInformationForNeutralAndEnglishLocales)
{
    // Each accepted locale yields the type information describing IAgentNotifySink. German is
    // refused even when the library is present.
    for (LCID lcid : {LCID{0}, LCID{0x0409}, LCID{0x0809}, LOCALE_SYSTEM_DEFAULT}) {
        SCOPED_TRACE(lcid);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(sink_->GetTypeInfo(0, lcid, &info), S_OK);
        ASSERT_NE(info.Get(), nullptr);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
        EXPECT_EQ(attr->guid, IID_IAgentNotifySink);
        // The attribute block belongs to the type information and goes back through
        // ReleaseTypeAttr.
        info->ReleaseTypeAttr(attr);
    }
    ITypeInfo* info = reinterpret_cast<ITypeInfo*>(0x1);
    EXPECT_EQ(sink_->GetTypeInfo(0, 0x0407, &info), DISP_E_UNKNOWNLCID);
    EXPECT_EQ(info, nullptr);
}

// Through IDispatch the sink's own members run, with the behaviour they have when called directly.
TEST_F(AgentNotifySinkWithServerTest, InvokeReachesTheNotifications)
{
    // The arguments are given in declaration order. The loop below turns them into the order
    // IDispatch expects.
    struct Case {
        const char16_t* member;
        std::vector<LONG> arguments; // in the member's order
        bool userInput;              // Command's user-input object (null) last
        std::vector<UINT> posted;
    };
    const Case cases[] = {
        {u"Command", {StopId}, true, {WM_READER_STOP}},
        {u"command", {InfoId}, true, {WM_READER_SHOWINFO}},
        {u"Command", {77}, true, {}},
        {u"Idle", {1, 1}, false, {WM_READER_IDLE_START}},
        {u"Idle", {1, 0}, false, {WM_READER_IDLE_END}},
        {u"Move", {1, 10, 20, 2}, false, {}},
    };
    for (const Case& c : cases) {
        // Each UTF-16 unit is narrowed to a char, which is faithful for these ASCII member names.
        SCOPED_TRACE(std::string(c.member, c.member + std::char_traits<char16_t>::length(c.member)));
        LPOLESTR names[] = {const_cast<LPOLESTR>(c.member)};
        DISPID id = DISPID_UNKNOWN;
        ASSERT_EQ(sink_->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &id), S_OK);
        // Arguments travel last first.
        std::vector<VARIANTARG> args;
        // DISPPARAMS holds arguments last first, so Command's trailing user-input object is pushed
        // before its id. Idle {1, 0} becomes [0, 1].
        if (c.userInput) {
            VARIANTARG unknown;
            VariantInit(&unknown);
            unknown.vt = VT_UNKNOWN;
            unknown.punkVal = nullptr;
            args.push_back(unknown);
        }
        for (auto it = c.arguments.rbegin(); it != c.arguments.rend(); ++it) {
            VARIANTARG number;
            VariantInit(&number);
            number.vt = VT_I4;
            number.lVal = *it;
            args.push_back(number);
        }
        // There are no named arguments, so their pointer is null and their count is zero.
        DISPPARAMS params{args.data(), nullptr, static_cast<UINT>(args.size()), 0};
        // Locale 0 is accepted. The call must post exactly what the direct call posts.
        EXPECT_EQ(sink_->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(TakePosted(), c.posted);
    }
}

} // namespace
