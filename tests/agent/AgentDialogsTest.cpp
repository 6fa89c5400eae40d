// The server's own dialogs, answered as a user would: the default character (stored in the
// server's key and used by Load without a key) and the property sheet's page "Output".
#include "AgentMachineTest.h"

#include "com/BstrHolder.h"
#include "registry/TRegistry.h"
#include "support/ModalAnswerer.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabWidget>

namespace {

// The server's registry key, under which the dialogs below store the default character and the
// output switches.
constexpr const char* ServerKey = "\\Software\\Tonwick\\AgentServer";

// A value of the server's key; "" when missing.
std::string ServerValue(const char* name)
{
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(ServerKey) || !reg.ValueExists(name))
        return "";
    // A value that ReadString rejects with an Exception is read as an integer and returned as
    // decimal text, so switches compare as "1" or "0".
    try {
        return reg.ReadString(name);
    } catch (const Exception&) {
        return std::to_string(reg.ReadInteger(name));
    }
}

// Button is the caption the answerer presses, Stored the expected DefaultCharacter value, and
// Loaded the title of the window a Load without a key opens.
struct DefaultCase {
    const char* Name;
    const char* Button;
    const char* Pick; // the list row containing this text
    std::string Stored, Loaded;
};

} // namespace

TEST_F(AgentMachineTest, TheDefaultCharacterDialogStoresTheChoiceThatLoadWithoutAKeyUses)
{
    // The cases share the registry and run in order: the cancelled one stores nothing and Load
    // falls back to Alma, then Toby is stored, then alma.acs overwrites it.
    const DefaultCase cases[] = {
        {"cancelled", "Abbrechen", "toby", "", "Alma"},
        {"Toby chosen", "OK", "toby", "toby.acs", "Toby"},
        {"Alma chosen again", "OK", "alma", "alma.acs", "Alma"},
    };
    for (const DefaultCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ModalAnswerer answerer(c.Button);
        std::vector<std::string> rows;
        // Runs on the open dialog before the button is pressed; it records every row and selects
        // the one containing Pick, so rows holds only this case's list.
        answerer.BeforeAnswer = [&](QWidget* dialog) {
            auto* list = dialog->findChild<QListWidget*>("characterList");
            ASSERT_NE(list, nullptr);
            rows.clear();
            for (int i = 0; i < list->count(); ++i) {
                rows.push_back(list->item(i)->text().toStdString());
                if (rows.back().find(c.Pick) != std::string::npos)
                    list->setCurrentRow(i);
            }
        };
        EXPECT_EQ(server_->ShowDefaultCharacterProperties(0, 0, TRUE), S_OK);
        EXPECT_EQ(answerer.AnsweredCaptions(), std::vector<std::string>{"Standard-Figur"});
        EXPECT_EQ(rows, (std::vector<std::string>{"Alma (alma.acs)", "Toby (toby.acs)"}));
        EXPECT_EQ(ServerValue("DefaultCharacter"), c.Stored);

        ComPtr<IAgentCharacterEx> character = LoadCharacter("");
        ASSERT_TRUE(character);
        EXPECT_EQ(CharacterWindow()->windowTitle().toStdString(), c.Loaded);
        // Unloading and releasing the character removes its window, so the next case starts with
        // no character window.
        server_->Unload(characterID_);
        character.Reset();
        EXPECT_EQ(CharacterWindow(), nullptr);
    }
}

struct OutputCase {
    const char* Name;
    bool Balloon, Speech;
};

TEST_F(AgentMachineTest, ThePropertySheetsOutputPageSwitchesTheBalloonAndTheSpeech)
{
    ComPtr<IAgentPropertySheet> sheet;
    ASSERT_EQ(server_.As(sheet), S_OK);
    // An unknown page name has to fail with a negative HRESULT.
    EXPECT_LT(sheet->SetPage(BstrHolder("Nirgends").Get()), 0);
    ComPtr<IAgentCharacterEx> character = LoadCharacter();
    LONG shown = 0;
    character->Show(TRUE, &shown);
    const OutputCase cases[] = {
        {"nothing", false, false},
        {"balloon only", true, false},
        {"speech only", false, true},
        {"both", true, true},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ModalAnswerer answerer("OK");
        std::string page;
        answerer.BeforeAnswer = [&](QWidget* dialog) {
            auto* pages = dialog->findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            page = pages->currentWidget()->objectName().toStdString();
            dialog->findChild<QCheckBox*>("balloonBox")->setChecked(c.Balloon);
            dialog->findChild<QCheckBox*>("speechBox")->setChecked(c.Speech);
        };
        // The page is chosen before the sheet is shown, so the dialog opens on "Output", as the
        // recorded page name checks.
        ASSERT_EQ(sheet->SetPage(BstrHolder("Output").Get()), S_OK);
        ASSERT_EQ(sheet->SetVisible(TRUE), S_OK);
        EXPECT_EQ(answerer.AnsweredCaptions(), std::vector<std::string>{"Eigenschaften der Figuren"});
        EXPECT_EQ(page, "Output");
        EXPECT_EQ(ServerValue("BalloonEnabled"), c.Balloon ? "1" : "0");
        EXPECT_EQ(ServerValue("SpeechOutput"), c.Speech ? "1" : "0");

        // Earlier speech and events are dropped, so only this case's request is counted.
        TakeSpoken();
        sink_->Events.clear();
        LONG request = 0;
        ASSERT_EQ(character->Speak(BstrHolder("Kurz.").Get(), nullptr, &request), S_OK);
        ASSERT_TRUE(WaitFor("RequestComplete(" + std::to_string(request) + ",0)"));
        EXPECT_EQ(sink_->Has("BalloonVisibleState(" + std::to_string(characterID_) + ",1)"), c.Balloon);
        EXPECT_EQ(Spoken().size(), c.Speech ? 1u : 0u);
    }
}
