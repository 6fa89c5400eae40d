// The character server through its installed module: loading, the request queue and the order of
// the notifications, stopping, positions and dragging, the command menu, and the type library.
#include "AgentMachineTest.h"

#include "com/BstrHolder.h"
#include "com/TypeLib.h"
#include "support/Files.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <filesystem>

namespace {

// Ev builds the text the recording sink's event lists are compared against: the name, then the
// arguments in brackets joined by commas. For example, Ev("RequestComplete", {5, 0}) gives
// "RequestComplete(5,0)", and an empty list gives "Name()".
std::string Ev(const char* name, std::initializer_list<long> args)
{
    std::string text = std::string(name) + "(";
    size_t i = 0;
    for (long a : args)
        text += (i++ ? "," : "") + std::to_string(a);
    return text + ")";
}

// sendEvent delivers the event straight to the widget, so the server has handled it before Mouse
// returns. The global point is taken from where the window is at that moment, so after a drag the
// same local point lies elsewhere on screen.
void Mouse(QWidget* w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Finds the shown menu by its object name among the top-level widgets. Null means no menu is open,
// which the tests treat as the menu having failed to appear.
QMenu* CommandMenu()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "AgentCommandMenu" && w->isVisible())
            return static_cast<QMenu*>(w);
    return nullptr;
}

// The names handed to Only to pick the queue's notifications out of everything the sink records,
// so moves, clicks and drags don't disturb the order checks.
const std::vector<std::string> RequestKinds{"Idle", "RequestStart", "RequestComplete", "VisibleState",
                                            "BalloonVisibleState"};

} // namespace

// Key fills the VARIANT passed to Load; chars is the installed character folder, so a case can
// build paths inside or beside it.
struct LoadCase {
    const char* Name;
    std::function<void(VARIANT&, const std::string& chars)> Key;
};

TEST_F(AgentMachineTest, LoadFailsWithANegativeResultForWhatIsNoCharacter)
{
    const LoadCase cases[] = {
        {"missing file",
         [](VARIANT& v, const std::string& chars) {
             v.vt = VT_BSTR;
             v.bstrVal = StringToOleStr(chars + "nobody.acs");
         }},
        {"a file that is no character",
         [](VARIANT& v, const std::string& chars) {
             // The file exists but holds only a short prefix, so the failure comes from reading
             // it, not from a missing path; it lies beside the chars folder, not in it.
             WriteFile(chars + "../broken.acs", "TWAGENT\x1A but nothing else");
             v.vt = VT_BSTR;
             v.bstrVal = StringToOleStr(chars + "../broken.acs");
         }},
        {"a key that is no path",
         [](VARIANT& v, const std::string&) {
             // A number is no path, so Load must refuse the key by its type alone.
             v.vt = VT_I4;
             v.lVal = 1;
         }},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        VariantHolder key;
        c.Key(*&key, CharsFolder());
        // The -7 marks the outputs as unwritten, so the check for 0 below shows Load clears the id
        // even when it fails.
        LONG id = -7, request = -7;
        EXPECT_LT(server_->Load(key.Get(), &id, &request), 0);
        EXPECT_EQ(id, 0);
        ComPtr<IAgentCharacterEx> none;
        // The id Load gave back must not reach any character either.
        EXPECT_LT(server_->GetCharacterEx(id, &none), 0);
    }
    // No failed load may leave a character window behind.
    EXPECT_EQ(CharacterWindow(), nullptr);
}

TEST_F(AgentMachineTest, LoadWithoutAKeyTakesTheFirstInstalledCharacterAndFailsWhenThereIsNone)
{
    // An empty key picks the first installed character, which the checks below show is Alma, 128
    // by 128.
    ComPtr<IAgentCharacterEx> character = LoadCharacter("");
    ASSERT_TRUE(character);
    ASSERT_NE(CharacterWindow(), nullptr);
    EXPECT_EQ(CharacterWindow()->windowTitle().toStdString(), "Alma");
    LONG w = 0, h = 0;
    EXPECT_EQ(character->GetOriginalSize(&w, &h), S_OK);
    EXPECT_EQ(w, 128);
    EXPECT_EQ(h, 128);

    // With the whole chars folder gone there is nothing to pick, so a key-less Load must now fail;
    // empty{} has vt 0, VT_EMPTY.
    std::filesystem::remove_all(CharsFolder());
    VARIANT empty{};
    LONG id = 0, request = 0;
    EXPECT_LT(server_->Load(empty, &id, &request), 0);
}

TEST_F(AgentMachineTest, RegisterRefusesASinkWithoutTheNotificationInterface)
{
    LONG id = -1;
    // The server object lacks the notification interface, so offering it as a sink gives
    // E_NOINTERFACE; a null sink and an unknown id fail too.
    EXPECT_EQ(server_->Register(server_.Get(), &id), E_NOINTERFACE);
    EXPECT_LT(server_->Register(nullptr, &id), 0);
    EXPECT_LT(server_->Unregister(sinkID_ + 100), 0);
    EXPECT_EQ(server_->Unregister(sinkID_), S_OK);
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    LONG request = 0;
    character->Show(TRUE, &request);
    PumpUntil([&] { return CharacterWindow() && CharacterWindow()->isVisible(); });
    // Drains whatever is still queued, so an empty event list really means nothing was delivered.
    PumpEvents();
    EXPECT_TRUE(sink_->Events.empty()) << "an unregistered sink is called no more";
}

TEST_F(AgentMachineTest, RequestsRunInOrderAndTheirNotificationsComeFromTheEventLoop)
{
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    // Loading queues a request of its own with id 1; its completion is awaited and cleared so only
    // the three new requests are compared.
    ASSERT_TRUE(WaitFor(Ev("RequestComplete", {1, 0})));
    sink_->Events.clear();

    LONG show = 0, play = 0, speak = 0;
    BstrHolder read("Read"), text("Hallo Welt");
    ASSERT_EQ(character->Show(FALSE, &show), S_OK);
    ASSERT_EQ(character->Play(read.Get(), &play), S_OK);
    ASSERT_EQ(character->Speak(text.Get(), nullptr, &speak), S_OK);
    // Empty right after the calls: the notifications are posted for the event loop, never sent
    // from inside Show, Play or Speak.
    EXPECT_TRUE(sink_->Events.empty()) << "nothing is delivered inside the calls";
    // Request ids rise in the order the calls were made.
    EXPECT_LT(show, play);
    EXPECT_LT(play, speak);

    // Idle(id,1) marks the queue as drained. The expected list opens with Idle(id,0) because the
    // first request takes the character out of idle. Each request's effects, the visibility change
    // and the balloon opening and closing, lie between its start and its completion.
    ASSERT_TRUE(WaitFor(Ev("Idle", {characterID_, 1})));
    const std::vector<std::string> expected{
        Ev("Idle", {characterID_, 0}),
        Ev("RequestStart", {show}),
        Ev("VisibleState", {characterID_, 1, AgentCauseProgram}),
        Ev("RequestComplete", {show, 0}),
        Ev("RequestStart", {play}),
        Ev("RequestComplete", {play, 0}),
        Ev("RequestStart", {speak}),
        Ev("BalloonVisibleState", {characterID_, 1}),
        Ev("BalloonVisibleState", {characterID_, 0}),
        Ev("RequestComplete", {speak, 0}),
        Ev("Idle", {characterID_, 1}),
    };
    EXPECT_EQ(sink_->Only(RequestKinds), expected);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Hallo Welt"});
    BOOL visible = FALSE;
    character->GetVisible(&visible);
    EXPECT_TRUE(visible);

    // Out of idle again with the next request, and back.
    sink_->Events.clear();
    LONG hide = 0;
    ASSERT_EQ(character->Hide(TRUE, &hide), S_OK);
    ASSERT_TRUE(WaitFor(Ev("Idle", {characterID_, 1})));
    EXPECT_EQ(sink_->Only(RequestKinds),
              (std::vector<std::string>{Ev("Idle", {characterID_, 0}), Ev("RequestStart", {hide}),
                                        Ev("VisibleState", {characterID_, 0, AgentCauseProgram}),
                                        Ev("RequestComplete", {hide, 0}), Ev("Idle", {characterID_, 1})}));
    character->GetVisible(&visible);
    EXPECT_FALSE(visible);
    // An animation the character lacks is refused at the call with a negative result instead of
    // being queued.
    EXPECT_LT(character->Play(BstrHolder("Tanzen").Get(), &play), 0) << "an animation the character lacks";
}

// Interrupted and Completed hold indices into the case's three request ids, not the ids
// themselves.
struct StopCase {
    const char* Name;
    bool StartFirst; // stop once the first request runs, else before any has started
    LONG Types;
    std::vector<int> Interrupted; // of the three requests (0..2), in the order of their completion
    std::vector<int> Completed;
};

TEST_F(AgentMachineTest, StopAndStopAllEndRunningAndWaitingRequests)
{
    const StopCase cases[] = {
        {"all before the first starts", false, AgentStopAllTypes, {1, 0, 2}, {}},
        {"all while the first runs", true, AgentStopAllTypes, {1, 0, 2}, {}},
        {"only speech", true, AgentStopSpeak, {1, 2}, {0}},
    };
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Leftover events and spoken text from the previous case are cleared so they aren't
        // counted again.
        PumpEvents();
        sink_->Events.clear();
        TakeSpoken();
        BstrHolder idle("Idle"), text("Ein Satz, der nicht mehr gesprochen wird.");
        LONG ids[3] = {};
        ASSERT_EQ(character->Play(idle.Get(), &ids[0]), S_OK);
        ASSERT_EQ(character->Speak(text.Get(), nullptr, &ids[1]), S_OK);
        ASSERT_EQ(character->Speak(text.Get(), nullptr, &ids[2]), S_OK);
        if (c.StartFirst) {
            ASSERT_TRUE(WaitFor(Ev("RequestStart", {ids[0]})));
        }
        // Stop removes the first Speak on its own in every case, so its interruption always comes
        // first. A second Stop of the same id fails because the request is gone.
        EXPECT_EQ(character->Stop(ids[1]), S_OK);
        EXPECT_LT(character->Stop(ids[1]), 0) << "a request that is gone";
        // With AgentStopSpeak only the second Speak is stopped: the Play runs to its end, and its
        // success comes after both interruptions.
        EXPECT_EQ(character->StopAll(c.Types), S_OK);
        ASSERT_TRUE(WaitFor(Ev("Idle", {characterID_, 1})));
        std::vector<std::string> completions = sink_->Only({"RequestComplete"});
        std::vector<std::string> expected;
        for (int i : c.Interrupted)
            expected.push_back(Ev("RequestComplete", {ids[i], AgentRequestInterrupted}));
        for (int i : c.Completed)
            expected.push_back(Ev("RequestComplete", {ids[i], AgentRequestSucceeded}));
        EXPECT_EQ(completions, expected);
        // Neither Speak ever reached the speech output, whether it was stopped before or after the
        // Play started.
        EXPECT_TRUE(Spoken().empty());
    }
}

TEST_F(AgentMachineTest, PositionsAreSetReportedAndFollowTheMouse)
{
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    ASSERT_EQ(character->SetPosition(100, 200), S_OK);
    LONG x = 0, y = 0;
    ASSERT_EQ(character->GetPosition(&x, &y), S_OK);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    // The new position is read back at once, and the move is reported with the program as its
    // cause.
    ASSERT_TRUE(WaitFor(Ev("Move", {characterID_, 100, 200, AgentCauseProgram})));

    LONG request = 0;
    character->Show(TRUE, &request);
    ASSERT_TRUE(WaitFor(Ev("RequestComplete", {request, 0})));
    QWidget* w = CharacterWindow();
    ASSERT_NE(w, nullptr);
    // The press at local (60,60) and the move to (110,90) make a drag of 50 right and 30 down,
    // taking the window from (100,200) to (150,230).
    Mouse(w, QEvent::MouseButtonPress, {60, 60}, Qt::LeftButton, Qt::LeftButton);
    // Local positions are the window's, which moves with the mouse: 50 right and 30 down.
    Mouse(w, QEvent::MouseMove, {110, 90}, Qt::NoButton, Qt::LeftButton);
    // The window followed the mouse, so local (60,60) is again the point under the pointer.
    Mouse(w, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(character->GetPosition(&x, &y), S_OK);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 230);
    ASSERT_TRUE(WaitFor(Ev("Move", {characterID_, 150, 230, AgentCauseUser})));
    // A drag reports DragStart and DragComplete but no Click.
    EXPECT_EQ(sink_->Only({"DragStart", "DragComplete", "Click"}),
              (std::vector<std::string>{Ev("DragStart", {characterID_, AgentKeyLeftButton}),
                                        Ev("DragComplete", {characterID_, AgentKeyLeftButton})}));

    // A press without moving is a click.
    Mouse(w, QEvent::MouseButtonPress, {60, 60}, Qt::LeftButton, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, {60, 60}, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(WaitFor(Ev("Click", {characterID_, AgentKeyLeftButton})));
}

TEST_F(AgentMachineTest, TheCommandMenuOffersTheClientsCommandsThenHidingTheCharacter)
{
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    ComPtr<IAgentCommands> commands;
    ASSERT_EQ(character.As(commands), S_OK);
    struct Added {
        const char* Caption;
        BOOL Visible;
        LONG Id = 0;
    } added[] = {{"Info", TRUE}, {"Versteckt", FALSE}, {"Einstellungen", TRUE}, {"Beenden", TRUE}};
    for (Added& a : added)
        ASSERT_EQ(commands->Add(BstrHolder(a.Caption).Get(), nullptr, TRUE, a.Visible, &a.Id), S_OK);
    EXPECT_NE(added[0].Id, added[2].Id);
    LONG request = 0;
    character->Show(TRUE, &request);
    ASSERT_TRUE(WaitFor(Ev("RequestComplete", {request, 0})));

    auto openMenu = [&] {
        // A right press in the middle of the 128 by 128 window opens the menu; CommandMenu then
        // finds it, or gives null.
        Mouse(CharacterWindow(), QEvent::MouseButtonPress, {64, 64}, Qt::RightButton, Qt::RightButton);
        return CommandMenu();
    };
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions.push_back(a->text().toStdString());
    // Separators are skipped. The client's visible commands come in the order they were added, and
    // the server's own hide entry comes last.
    EXPECT_EQ(captions, (std::vector<std::string>{"Info", "Einstellungen", "Beenden", "Ausblenden"}));
    // Index 2 is Beenden, added[3], as the Command checks below show.
    menu->actions()[2]->trigger();
    menu->close();
    // Triggering doesn't deliver the command inside the call; it comes from the event loop,
    // exactly once.
    EXPECT_FALSE(sink_->Has(Ev("Command", {added[3].Id})));
    ASSERT_TRUE(WaitFor(Ev("Command", {added[3].Id})));
    EXPECT_EQ(sink_->Only({"Command"}).size(), 1u);

    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The last entry is the server's hide item; hiding it this way is reported with the user as
    // the cause.
    menu->actions().back()->trigger();
    menu->close();
    ASSERT_TRUE(WaitFor(Ev("VisibleState", {characterID_, 0, AgentCauseUser})));
    EXPECT_FALSE(CharacterWindow()->isVisible());
}

TEST_F(AgentMachineTest, TheTypeLibraryIsRegisteredForNeutralAndEnglishAndMatchesTheSink)
{
    // LCID 0 is the neutral locale and 9 the English one, matching the test's name.
    for (LCID lcid : {0x0u, 0x9u}) {
        ComPtr<ITypeLib> lib;
        ASSERT_EQ(LoadRegTypeLib(LIBID_AgentServerObjects, 1, 0, lcid, &lib), S_OK);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(lib->GetTypeInfoOfGuid(IID_IAgentNotifySink, &info), S_OK);

        // Calls through the type information reach the sink's members in the header's order.
        struct Call {
            const char* Name;
            std::vector<LONG> Args; // in order; passed reversed, as IDispatch wants
            std::string Expected;
        } calls[] = {{"Idle", {3, 1}, "Idle(3,1)"},
                     {"Command", {42}, ""},
                     {"RequestComplete", {9, 3}, "RequestComplete(9,3)"},
                     {"BalloonVisibleState", {2, 0}, "BalloonVisibleState(2,0)"}};
        for (const Call& c : calls) {
            SCOPED_TRACE(c.Name);
            sink_->Events.clear();
            std::u16string name = QString(c.Name).toStdU16String();
            LPOLESTR names[] = {name.data()};
            DISPID id = 0;
            ASSERT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
            std::vector<VARIANT> args;
            // IDispatch takes the arguments in reverse, so pushing the IUnknown first makes it
            // Command's last parameter, after the id. The sink records only the id, which is why
            // Expected stays empty here.
            if (std::string(c.Name) == "Command") {
                VARIANT unk{};
                unk.vt = VT_UNKNOWN;
                args.push_back(unk);
            }
            for (auto it = c.Args.rbegin(); it != c.Args.rend(); ++it) {
                VARIANT v{};
                v.vt = VT_I4;
                v.lVal = *it;
                args.push_back(v);
            }
            // Positional arguments only: no named ones and no result.
            DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
            // ITypeInfo::Invoke calls through the sink's vtable at the slot the type library gives
            // the member. If the library's order differed from the header's, a different member
            // would record the call.
            ASSERT_EQ(info->Invoke(static_cast<IAgentNotifySink*>(sink_.Get()), id, DISPATCH_METHOD, &params,
                                   nullptr, nullptr, nullptr),
                      S_OK);
            EXPECT_EQ(sink_->Events,
                      std::vector<std::string>{c.Expected.empty() ? Ev(c.Name, {c.Args[0]}) : c.Expected});
        }
    }
}
