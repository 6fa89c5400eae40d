// The window's layout: every component in its place with its text and hint, the window's size
// and behaviour, and every text readable in full with the fonts the process resolves.
#include "SettingsTest.h"

#include "support/CaseName.h"
#include "support/Watchdog.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

namespace {

// One expected component. It names the component and its direct parent by object name and gives
// its geometry in the parent's coordinates, its visible text and its tooltip.
struct Place {
    const char* name;
    const char* parent;
    int x, y, width, height;
    const char* text; // "" when it has none
    const char* hint;
};

// Lets gtest print a failing parameter by the component's name instead of as raw bytes.
void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }

// Each row becomes one instance of LayoutCases. Coordinates are relative to the parent, so Voices
// stands at (8,20) inside GroupBox4, not inside the form.
const Place Places[] = {
    {"GroupBox2", "TForm1", 16, 8, 265, 65, "", ""},
    {"noAgent", "GroupBox2", 8, 15, 160, 18, "Microsoft® Agent verwenden",
     "MS-Agent wird bei der Sprachausgabe angezeigt."},
    // Two pixels wider than on the original desktop, where its text is narrower: with Liberation
    // Sans the text needs them.
    {"useStandardMode", "GroupBox2", 8, 39, 251, 18, "Microsoft® Agent verwendet Standard Sprecher",
     "Für die Sprachausgabe, wird die Standard Speechengine verwendet."},
    {"GroupBox1", "TForm1", 16, 80, 265, 49, "Bevorzugte Sprache wählen:", ""},
    {"Lang", "TForm1", 24, 96, 249, 21, "",
     "Wählen Sie die bevorzugte Sprache, welche der Agent sprechen soll."},
    {"GroupBox4", "TForm1", 16, 136, 265, 49, "Speech - Engine", ""},
    {"Voices", "GroupBox4", 8, 20, 249, 21, "", "Wählen Sie die Sprache, welche der Agent sprechen soll."},
    {"GroupBox3", "TForm1", 16, 192, 265, 241, "", ""},
    {"StandardAgent", "GroupBox3", 8, 16, 121, 81, "Standard-Figur wählen",
     "Der Standartdialog von  Microsoft® für die Wahl des Agenten wird angezeigt."},
    {"AgentAtFileSystem", "GroupBox3", 136, 16, 121, 81, "Figur suchen.",
     "Weitere Agenten auf der Festplatte suchen."},
    {"SpeedButton1", "GroupBox3", 8, 104, 121, 89, "Einstellungen der Figur",
     "Der Standartdialog von Microsoft® für die gewählte Figur wird angezeigt."},
    {"DirectSSDlg", "GroupBox3", 136, 104, 121, 89, "SAPI - Einstellungen",
     "Der Standartdialog der entsprechenden Speech-Engine wird angezeigt."},
    {"SpeedButton3", "GroupBox3", 8, 200, 121, 33, "Test", "Konfiguration testen"},
    {"SpeedButton2", "GroupBox3", 136, 200, 121, 33, "Beenden", "Konfiguration Speichern und beenden"},
};

class LayoutTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        // An ASSERT in SetUp ends the test before its body if the components cannot be installed.
        ASSERT_TRUE(Install({"word", "p2tdll"}));
    }
};

class LayoutCases : public LayoutTest, public ::testing::WithParamInterface<Place> {};

// A group box is tested first and yields its title; a button yields its text. Any other widget,
// such as a combo box, yields an empty string, which matches the "" rows of Places.
QString TextOf(QWidget* w)
{
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    return {};
}

TEST_P(LayoutCases, StandsInItsPlaceWithItsTextAndHintAndTheTextFits)
{
    Watchdog watchdog;
    const Place& p = GetParam();
    TForm1& form = CreateForm();
    // The form is shown before the checks, because isVisible is only true for a widget whose
    // window is shown.
    form.Show();
    // findChild searches recursively by object name, so components nested in group boxes are found
    // too.
    auto* w = form.findChild<QWidget*>(p.name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->objectName().toStdString(), p.parent);
    EXPECT_EQ(w->geometry(), QRect(p.x, p.y, p.width, p.height));
    EXPECT_EQ(TextOf(w).toStdString(), p.text);
    EXPECT_EQ(w->toolTip().toStdString(), p.hint);
    EXPECT_TRUE(w->isVisible());

    // The text is drawn in full: no part of it is cut off by the control's box.
    const QFontMetrics fm(w->font());
    // The advance of the whole text. For check boxes it only goes into the failure message.
    const int text = fm.horizontalAdvance(TextOf(w));
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(check);
        // The indicator width plus the label spacing is where the style starts drawing the label.
        const int indicator = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, check) +
                              check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, check);
        // The right edge of the painted glyphs, which can differ from the advance. Indicator plus
        // ink must fit in the box's width.
        const int ink = fm.boundingRect(TextOf(w)).right() + 1;
        EXPECT_LE(indicator + ink, p.width)
            << "cut off: " << indicator << " + " << ink << " (" << text << ")";
        EXPECT_LE(fm.height(), p.height);
    } else if (auto* button = qobject_cast<TSpeedButton*>(w)) {
        // Speed buttons get 4 pixels of margin across, and 6 down for the icon height plus a line
        // of text. The icon counts as 0 when the button has none.
        EXPECT_LE(text + 4, p.width) << "cut off";
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().height();
        EXPECT_LE(glyph + fm.height() + 6, p.height) << "cut off";
    } else if (qobject_cast<QGroupBox*>(w)) {
        // A group box title needs 16 pixels beside its text width.
        EXPECT_LE(text + 16, p.width) << "cut off";
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // Every item must fit the edit field that the style reserves inside the combo box, not the
        // combo's full width.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_LE(fm.horizontalAdvance(combo->itemText(i)), field.width())
                << combo->itemText(i).toStdString();
        EXPECT_LE(fm.height(), field.height());
    }
}

INSTANTIATE_TEST_SUITE_P(Components, LayoutCases, ::testing::ValuesIn(Places), CaseName());

// Equal minimum and maximum sizes make the window impossible to resize.
TEST_F(LayoutTest, TheWindowIsAFixedDialogWithTheFormsFont)
{
    Watchdog watchdog;
    TForm1& form = CreateForm();
    EXPECT_EQ(form.Caption(), "Tonwick - Einstellungen");
    EXPECT_EQ(form.size(), QSize(297, 445));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    // QFontInfo reports the family the system actually matched, not the one that was requested.
    EXPECT_EQ(QFontInfo(form.font()).family().toStdString(), "Liberation Sans");
    EXPECT_FALSE(form.windowIcon().isNull());

    // The speed buttons take no focus.
    for (TSpeedButton* b : form.findChildren<TSpeedButton*>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();

    // Items of the lists, the menu and the dialog.
    EXPECT_EQ(form.Lang->Items->Text(), "Deutsch\r\nEnglisch\r\n");
    EXPECT_EQ(form.Lang->Style().toStdString(), "csDropDownList");
    EXPECT_FALSE(form.Lang->isEditable());
    EXPECT_FALSE(form.Voices->isEditable());
    // The count is asserted first, so Items(0) to Items(2) stay in range.
    ASSERT_EQ(form.PopupMenu1->Count(), 3);
    EXPECT_EQ(form.PopupMenu1->Items(0)->Caption(), "Reset - Spracheinstellungen");
    EXPECT_EQ(form.PopupMenu1->Items(1)->Caption(), "Informationen über die gewählte Speech-Engine");
    EXPECT_EQ(form.PopupMenu1->Items(2)->Caption(), "Lexicon");
    EXPECT_EQ(form.Voices->PopupMenu().toStdString(), "PopupMenu1");
    EXPECT_EQ(form.DirectSSDlg->PopupMenu().toStdString(), "PopupMenu1");
    EXPECT_EQ(form.SearchAgent->Title(), "Microsoft® Agent Dateien");
    EXPECT_EQ(form.SearchAgent->StartFolder(), Root + "/windows/msagent/chars");
    EXPECT_FALSE(form.SetTestBtnBack->Enabled());
    EXPECT_EQ(form.SetTestBtnBack->Interval(), 4000);
}

} // namespace
