// Message boxes: captions, icons, answers, and timers going on while a box is open.
#include "TestForm.h"
#include "support/OnceShown.h"
#include "support/TestApplication.h"
#include "support/Watchdog.h"

#include "vcl/Dialogs.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

using DialogTest = ApplicationTest;

TEST_F(DialogTest, BoxesHaveTheirCaptionsIconsAndAnswers)
{
    struct Case {
        const char* name;
        // Opens the box and returns its answer, blocking until the handler passed to OnceShown
        // clicks one of the box's buttons.
        std::function<int()> show;
        QString caption;
        QMessageBox::Icon icon;
        // Texts carry the '&' marker of the accelerator key, as in "&Nein", so the marker is part
        // of the match.
        QString click; // button text
        int expected;
    } cases[] = {
        {"error", [] { return MessageDlg("x", mtError, TMsgDlgButtons() << mbOK, 0); }, "Fehler",
         QMessageBox::Critical, "OK", mrOk},
        {"warning", [] { return MessageDlg("x", mtWarning, TMsgDlgButtons() << mbOK, 0); }, "Warnung",
         QMessageBox::Warning, "OK", mrOk},
        {"information", [] { return MessageDlg("x", mtInformation, TMsgDlgButtons() << mbOK, 0); },
         "Information", QMessageBox::Information, "OK", mrOk},
        {"confirmation", [] { return MessageDlg("x", mtConfirmation, TMsgDlgButtons() << mbYes << mbNo, 0); },
         "Bestätigen", QMessageBox::Question, "&Nein", mrNo},
        {"ShowMessage",
         [] {
             // ShowMessage gives no answer, so the lambda returns 0 to match expected. Its caption
             // is Application->Title, set in the loop to "Tonwick-Test".
             ShowMessage("x");
             return 0;
         },
         "Tonwick-Test", QMessageBox::NoIcon, "OK", 0},
        {"MessageBox", [] { return Application->MessageBox("x", "Frage", MB_YESNO | MB_ICONQUESTION); },
         "Frage", QMessageBox::Question, "&Ja", IDYES},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watchdog dog;
        Application->Title = "Tonwick-Test";
        TTestForm form(nullptr);
        form.ui.Tick->SetEnabled(true); // must keep firing while the box is open
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        OnceShown shown(
            [&]() -> QWidget* { return form.Ticks > 1 ? FindShown<QMessageBox>("TMessageForm") : nullptr; },
            [&](QWidget* w) {
                auto* box = static_cast<QMessageBox*>(w);
                caption = box->windowTitle();
                icon = box->icon();
                // Only the button whose text equals c.click is clicked. That button decides the
                // answer show() returns.
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == c.click)
                        b->click();
            });
        EXPECT_EQ(c.show(), c.expected);
        // caption and icon are filled in only by the handler while the box is open, so they can be
        // compared only after show() has returned.
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(icon, c.icon);
    }
}

TEST_F(DialogTest, ShowExceptionUsesTheTitle)
{
    Watchdog dog;
    Application->Title = "Tonwick";
    QString caption, text;
    // No timer is involved here, so the box is answered as soon as it is found.
    OnceShown shown([] { return FindShown<QMessageBox>("TMessageForm"); },
                    [&](QWidget* w) {
                        auto* box = static_cast<QMessageBox*>(w);
                        caption = box->windowTitle();
                        text = box->text();
                        // Any button ends the box. Only the caption and the text matter here.
                        box->buttons().front()->click();
                    });
    // The caption comes from Application->Title and the text from the exception's message.
    Application->ShowException(Exception("Etwas ging schief"));
    EXPECT_EQ(caption, "Tonwick");
    EXPECT_EQ(text, "Etwas ging schief");
}

TEST_F(DialogTest, MessageBoxDefaultButtonFollowsTheFlags)
{
    struct Case {
        UINT flags;
        QString defaultButton;
    } cases[] = {
        {MB_YESNO | MB_DEFBUTTON2, "&Nein"},
        {MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3, "Abbrechen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultButton.toStdString());
        Watchdog dog;
        // Starts as "unset", so a handler that never ran fails the comparison. An empty string
        // means the box had no default button.
        QString chosen = "unset";
        OnceShown shown([] { return FindShown<QMessageBox>("TMessageForm"); },
                        [&](QWidget* w) {
                            auto* box = static_cast<QMessageBox*>(w);
                            chosen = box->defaultButton() ? box->defaultButton()->text() : QString();
                            box->buttons().front()->click();
                        });
        // The answer is ignored. The MB_DEFBUTTONn flag picks the default by position: with Yes,
        // No, Cancel, MB_DEFBUTTON3 gives the third, "Abbrechen".
        Application->MessageBox("x", "Frage", c.flags);
        EXPECT_EQ(chosen, c.defaultButton);
    }
}
