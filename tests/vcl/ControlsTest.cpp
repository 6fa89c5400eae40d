// The settings window's controls: which changes raise their events, and the open dialog's filter,
// folder, language and columns.
#include "support/CaseName.h"
#include "support/OnceShown.h"
#include "support/ScratchFolder.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

#include "base/Environment.h"
#include "base/Files.h"
#include "vcl/CheckBox.h"
#include "vcl/ComboBox.h"
#include "vcl/OpenDialog.h"
#include "vcl/SpeedButton.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class ControlsTest : public ApplicationTest {};

TEST_F(ControlsTest, ACheckBoxRaisesOnClickForTheUserOnlyWithTheNewState)
{
    TCheckBox box;
    std::vector<bool> clicks;
    // Records Checked as each OnClick arrives, so the list shows the state after each change.
    QObject::connect(&box, &TCheckBox::OnClick, [&](QObject*) { clicks.push_back(box.Checked()); });
    // Changes made in code raise no OnClick, neither on nor off.
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_TRUE(clicks.empty());
    box.resize(100, 18);
    box.show();
    // A mouse click on the shown box and click() both count as the user's: each raises one
    // OnClick, first with true, then with false.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(6, 9));
    box.click();
    EXPECT_EQ(clicks, (std::vector<bool>{true, false}));
}

TEST_F(ControlsTest, AComboBoxRaisesOnChangeForThePickOnly)
{
    TComboBox box;
    box.SetStyle("csDropDownList");
    int changes = 0;
    QObject::connect(&box, &TComboBox::OnChange, [&](QObject*) { ++changes; });
    box.Items->Add("Deutsch");
    box.Items->Add("Englisch");
    // Adding items selects none: the index stays -1.
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(1);
    EXPECT_EQ(box.Text(), "Englisch");
    // Appending after the selected item leaves its index at 1.
    box.Items->Add("Französisch"); // the selection stays
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    // Index 3 is past the three items (0 to 2), so it throws.
    EXPECT_THROW(box.SetItemIndex(3), Exception);
    EXPECT_THROW(box.SetStyle("csSimple"), Exception);

    box.show();
    box.setFocus();
    // Down from index 1 picks index 2, the first change made as the user, so changes goes from 0
    // to 1.
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Text(), "Französisch");
    // Clearing the items also drops the selection and its text.
    box.Items->Clear();
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), "");
}

TEST_F(ControlsTest, ADisabledSpeedButtonDoesNotClickAndAnUnknownGlyphIsNamed)
{
    TSpeedButton button;
    int clicks = 0;
    QObject::connect(&button, &TSpeedButton::OnClick, [&](QObject*) { ++clicks; });
    // While enabled a Click in code raises OnClick; disabled it raises nothing, so the count stays
    // 1.
    button.Click();
    button.SetEnabled(false);
    button.Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    try {
        button.SetGlyph("FEHLT");
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message.find("FEHLT"), std::string::npos);
    }
    // An unsupported layout is refused with an Exception, as an unknown glyph is.
    EXPECT_THROW(button.SetLayout("blGlyphBottom"), Exception);
    button.SetCursor(crHourGlass);
    EXPECT_EQ(button.Cursor(), crHourGlass);
    button.SetCursor(crDefault);
    EXPECT_EQ(button.Cursor(), crDefault);
}

// One case of turning a filter string into the dialog's list of filters.
struct FilterCase {
    const char* name;
    const char* filter;
    const char* shown; // the dialog's filters joined by '|'
};

// Makes gtest print a case by its name only.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// A description and its semicolon-separated masks become "description (masks)" with the masks
// joined by spaces; a description without a mask, or an empty string, gives no filter at all.
const FilterCase FilterCases[] = {
    {"One", "MSAgent Files|*.acs", "MSAgent Files (*.acs)"},
    {"TwoWithSeveralMasks", "Texte|*.txt;*.text|Alle|*.*", "Texte (*.txt *.text)|Alle (*.*)"},
    {"DescriptionWithoutMask", "Texte", ""},
    {"Empty", "", ""},
};

class FilterCases_ : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterCases_, BecomeTheDialogsFilters)
{
    // Joining with '|' compares the whole list as one string; an empty list joins to "".
    EXPECT_EQ(FileDialogFilters(GetParam().filter).join('|').toStdString(), GetParam().shown);
}

// The fourth argument is gtest's name generator for the instances.
INSTANTIATE_TEST_SUITE_P(Filters, FilterCases_, ::testing::ValuesIn(FilterCases), CaseName());

// Qt's own dialog in the programs' language, its columns as wide as their headings need.
TEST_F(ControlsTest, TheOpenDialogSpeaksGermanAndShowsItsColumnsWhole)
{
    // Ends the dialog's loop and fails the test if it is never closed.
    Watchdog dog;
    ScratchFolder folder;
    // A user who never opened the dialog: Qt keeps the column widths last left in its settings.
    setenv("XDG_CONFIG_HOME", folder.Path().c_str(), 1);
    TOpenDialog dialog;
    // FindShown below looks the shown QFileDialog up by this name.
    dialog.setObjectName("SearchAgent");
    dialog.setProperty("Title", "Figur suchen.");
    dialog.setProperty("Filter", "MSAgent Files|*.acs");
    dialog.SetInitialDir(folder.Path());
    std::vector<std::string> texts, cut;
    OnceShown shown(
        [] { return FindShown<QFileDialog>("SearchAgent"); },
        [&](QWidget* w) {
            auto* shownDialog = static_cast<QFileDialog*>(w);
            // A widget Qt's dialog does not have under these names is left out, which the
            // comparison below reports as a shorter list.
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                if (auto* label = shownDialog->findChild<QLabel*>(name))
                    texts.push_back(label->text().toStdString());
            if (auto* buttons = shownDialog->findChild<QDialogButtonBox*>("buttonBox"))
                for (QPushButton* b :
                     {buttons->button(QDialogButtonBox::Open), buttons->button(QDialogButtonBox::Cancel)})
                    if (b)
                        texts.push_back(b->text().toStdString());
            if (auto* tree = shownDialog->findChild<QTreeView*>("treeView")) {
                QHeaderView* header = tree->header();
                // Every heading is collected; a visible column narrower than its size hint has its
                // heading cut.
                for (int i = 0; i < header->count(); ++i) {
                    const std::string heading =
                        header->model()->headerData(i, Qt::Horizontal).toString().toStdString();
                    texts.push_back(heading);
                    // Hidden columns are skipped, since their width says nothing about the
                    // heading.
                    if (!header->isSectionHidden(i) && header->sectionSize(i) < header->sectionSizeHint(i))
                        cut.push_back(heading);
                }
            }
            // Rejecting makes Execute return false.
            shownDialog->reject();
        });
    EXPECT_FALSE(dialog.Execute());
    // In order: the three labels, the two buttons with their accelerator ampersands, then the four
    // column headings.
    EXPECT_EQ(texts, (std::vector<std::string>{"Suchen in:", "Datei&name:", "Dateien des Typs:", "&Öffnen",
                                               "Abbrechen", "Name", "Größe", "Typ", "Änderungsdatum"}));
    EXPECT_EQ(cut, std::vector<std::string>{}) << "columns narrower than their headings";
}

TEST(OpenDialogFolder, VariablesAreReplacedAndUnknownOnesStay)
{
    // ToPosixPath puts the C: drive under TONWICK_ROOT, spaces kept: C:\windows becomes /tmp/eine
    // Maschine/windows.
    setenv("TONWICK_ROOT", "/tmp/eine Maschine", 1);
    setenv("KALMORA_ORDNER", "/daten", 1);
    unsetenv("KALMORA_UNBEKANNT");
    EXPECT_EQ(ExpandFolderVariables("%windir%\\msagent\\chars"), "C:\\windows\\msagent\\chars");
    EXPECT_EQ(ToPosixPath(ExpandFolderVariables("%windir%\\msagent\\chars")),
              "/tmp/eine Maschine/windows/msagent/chars");
    // The variable's name matches in any letter case.
    EXPECT_EQ(ExpandFolderVariables("%WINDIR%"), "C:\\windows");
    // A set variable is replaced by its value, the rest of the text kept.
    EXPECT_EQ(ExpandFolderVariables("%KALMORA_ORDNER%/x"), "/daten/x");
    // An unset variable stays with its percent signs rather than becoming empty text.
    EXPECT_EQ(ExpandFolderVariables("%KALMORA_UNBEKANNT%/x"), "%KALMORA_UNBEKANNT%/x");
    // A lone percent sign with no closing one is left as it is.
    EXPECT_EQ(ExpandFolderVariables("50%"), "50%");
}

} // namespace
