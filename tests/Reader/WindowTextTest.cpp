// The texts of the reading program's small windows are shown whole: every label's text, laid out
// with the font the window really gets (wrapped where the label wraps), and every button's
// caption fit into their rectangles.
#include "Fehler_agent_install.h"
#include "Fehler_agents_install.h"
#include "Fehler_sapi_install.h"
#include "Fehler_tts_install.h"
#include "ReaderTest.h"
#include "Ueber.h"
#include "Wartendialog.h"
#include "support/CaseName.h"

#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct WindowCase {
    const char* name;
    std::function<TForm*()> create;
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

template <class W>
WindowCase Window(const char* name)
{
    return {name, [] { return new W(nullptr); }};
}

const WindowCase Cases[] = {
    Window<TInfo>("Info"),
    Window<TFehlerMeldungSAPI>("Sapi"),
    Window<TFehlerMeldungTTS>("Tts"),
    Window<TFehlerMeldungAGENT>("Agent"),
    Window<TFehlerMeldungAGENTS>("Agents"),
    Window<TfrmWarten>("Warten"),
};

// "HTMLabel1: MS Sans Serif 8 pt as DejaVu Sans 11 px"
std::string Describe(const QWidget* w, const QFont& font)
{
    const QFontInfo resolved(font);
    return w->objectName().toStdString() + ": " + font.family().toStdString() + " " +
           std::to_string(font.pointSize()) + " pt as " + resolved.family().toStdString() + " " +
           std::to_string(resolved.pixelSize()) + " px";
}

class WindowTextTest : public ReaderMachineTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowTextTest, EveryTextFitsItsRectangle)
{
    std::unique_ptr<TForm> window(GetParam().create());
    window->Show();
    // The labels' texts ask for Tahoma inside the window's own font.
    SCOPED_TRACE(Describe(window.get(), QFont("Tahoma", 8)));

    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    for (QLabel* label : labels) {
        // The label's text laid out as the label lays it out: its font, its rich text, wrapped
        // at the width of its contents.
        QTextDocument text;
        text.setDocumentMargin(0);
        text.setDefaultFont(label->font());
        if (label->textFormat() == Qt::RichText)
            text.setHtml(label->text());
        else
            text.setPlainText(label->text());
        const QRect room = label->contentsRect();
        if (label->wordWrap())
            text.setTextWidth(room.width());
        const QSizeF needed(text.idealWidth(), text.size().height());
        SCOPED_TRACE(Describe(label, label->font()));
        EXPECT_LE(needed.width(), room.width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), room.height()) << label->text().toStdString();
    }

    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QSize needed = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
        SCOPED_TRACE(Describe(button, button->font()));
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTextTest, ::testing::ValuesIn(Cases), CaseName());

} // namespace
