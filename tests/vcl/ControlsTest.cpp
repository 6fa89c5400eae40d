// The settings window's controls: which changes raise their events, and the open dialog's filter
// and folder.
#include "support/CaseName.h"
#include "support/TestApplication.h"

#include "base/Environment.h"
#include "base/Files.h"
#include "vcl/CheckBox.h"
#include "vcl/ComboBox.h"
#include "vcl/OpenDialog.h"
#include "vcl/SpeedButton.h"

#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class ControlsTest : public ApplicationTest {};

TEST_F(ControlsTest, ACheckBoxRaisesOnClickForTheUserOnlyWithTheNewState)
{
    TCheckBox box;
    std::vector<bool> clicks;
    QObject::connect(&box, &TCheckBox::OnClick, [&](QObject*) { clicks.push_back(box.Checked()); });
    box.SetChecked(true);
    box.SetChecked(false);
    EXPECT_TRUE(clicks.empty());
    box.resize(100, 18);
    box.show();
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
    EXPECT_EQ(box.ItemIndex(), -1);
    box.SetItemIndex(1);
    EXPECT_EQ(box.Text(), "Englisch");
    box.Items->Add("Französisch"); // the selection stays
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(changes, 0);
    EXPECT_THROW(box.SetItemIndex(3), Exception);
    EXPECT_THROW(box.SetStyle("csSimple"), Exception);

    box.show();
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(box.Text(), "Französisch");
    box.Items->Clear();
    EXPECT_EQ(box.ItemIndex(), -1);
    EXPECT_EQ(box.Text(), "");
}

TEST_F(ControlsTest, ADisabledSpeedButtonDoesNotClickAndAnUnknownGlyphIsNamed)
{
    TSpeedButton button;
    int clicks = 0;
    QObject::connect(&button, &TSpeedButton::OnClick, [&](QObject*) { ++clicks; });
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
    EXPECT_THROW(button.SetLayout("blGlyphBottom"), Exception);
    button.SetCursor(crHourGlass);
    EXPECT_EQ(button.Cursor(), crHourGlass);
    button.SetCursor(crDefault);
    EXPECT_EQ(button.Cursor(), crDefault);
}

struct FilterCase {
    const char* name;
    const char* filter;
    const char* shown; // the dialog's filters joined by '|'
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

const FilterCase FilterCases[] = {
    {"One", "MSAgent Files|*.acs", "MSAgent Files (*.acs)"},
    {"TwoWithSeveralMasks", "Texte|*.txt;*.text|Alle|*.*", "Texte (*.txt *.text)|Alle (*.*)"},
    {"DescriptionWithoutMask", "Texte", ""},
    {"Empty", "", ""},
};

class FilterCases_ : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterCases_, BecomeTheDialogsFilters)
{
    EXPECT_EQ(FileDialogFilters(GetParam().filter).join('|').toStdString(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterCases_, ::testing::ValuesIn(FilterCases), CaseName());

TEST(OpenDialogFolder, VariablesAreReplacedAndUnknownOnesStay)
{
    setenv("TONWICK_ROOT", "/tmp/eine Maschine", 1);
    setenv("KALMORA_ORDNER", "/daten", 1);
    unsetenv("KALMORA_UNBEKANNT");
    EXPECT_EQ(ExpandFolderVariables("%windir%\\msagent\\chars"), "C:\\windows\\msagent\\chars");
    EXPECT_EQ(ToPosixPath(ExpandFolderVariables("%windir%\\msagent\\chars")),
              "/tmp/eine Maschine/windows/msagent/chars");
    EXPECT_EQ(ExpandFolderVariables("%WINDIR%"), "C:\\windows");
    EXPECT_EQ(ExpandFolderVariables("%KALMORA_ORDNER%/x"), "/daten/x");
    EXPECT_EQ(ExpandFolderVariables("%KALMORA_UNBEKANNT%/x"), "%KALMORA_UNBEKANNT%/x");
    EXPECT_EQ(ExpandFolderVariables("50%"), "50%");
}

} // namespace
