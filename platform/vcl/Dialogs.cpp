/*
 * Maps the class library's message calls onto modal QMessageBox dialogs. TApplication::MessageBox
 * turns MB_* flag bits into a button list, an icon and a default index. MessageDlg builds its list
 * from a button set and a dialog type, and ShowMessage offers a single OK. All three hand their
 * list to RunBox, which shows the box and turns the clicked Qt button back into the caller's
 * result code. Each caller also chooses the result returned when the box is closed without a
 * button.
 */
#include "vcl/Dialogs.h"
#include "vcl/Forms.h"

#include <QMessageBox>
#include <QPushButton>

#include <map>
#include <vector>

namespace {
// One button: the Qt standard role, the label shown (an & marks the mnemonic) and the value
// returned when it is clicked.
struct TBoxButton {
    QMessageBox::StandardButton Standard;
    const char* Text;
    int Result;
};

// A modal box; returns the Result of the button that ended it, or `closed` when the box was
// closed without one. The button at defaultIndex, when given, is the default one.
int RunBox(QMessageBox::Icon icon, const AnsiString& caption, const AnsiString& text,
           const std::vector<TBoxButton>& buttons, int closed, int defaultIndex = -1)
{
    // Once the application has ended, no box waits for an answer.
    if (Application && Application->Terminated())
        return closed;
    QMessageBox box(icon, QString::fromStdString(caption), QString::fromStdString(text));
    box.setObjectName("TMessageForm");
    // Plain text, so markup characters in a message are shown as written.
    box.setTextFormat(Qt::PlainText);
    // Keyed by the button object rather than its text, so the answer depends only on which button
    // was pressed.
    std::map<QAbstractButton*, int> results;
    for (const TBoxButton& b : buttons) {
        QPushButton* button = box.addButton(b.Standard);
        button->setText(QString::fromUtf8(b.Text));
        results[button] = b.Result;
        // The map gains one entry per button, so its size equals defaultIndex + 1 just after the
        // button at defaultIndex is added; with -1 this never matches because the size is at least
        // 1.
        if (int(results.size()) == defaultIndex + 1)
            box.setDefaultButton(button);
    }
    // Blocks in a nested event loop until the box is dismissed.
    box.exec();
    // When no added button was clicked, the pointer has no entry in the map and the closed result
    // is returned.
    auto it = results.find(box.clickedButton());
    return it == results.end() ? closed : it->second;
}

// Button sets for TApplication::MessageBox, answering with ID* codes.
const TBoxButton okButton{QMessageBox::Ok, "OK", IDOK};
const TBoxButton cancelButton{QMessageBox::Cancel, "Abbrechen", IDCANCEL};
const TBoxButton yesButton{QMessageBox::Yes, "&Ja", IDYES};
const TBoxButton noButton{QMessageBox::No, "&Nein", IDNO};
const TBoxButton abortButton{QMessageBox::Abort, "&Abbrechen", IDABORT};
const TBoxButton retryButton{QMessageBox::Retry, "&Wiederholen", IDRETRY};
const TBoxButton ignoreButton{QMessageBox::Ignore, "&Ignorieren", IDIGNORE};

// The icon comes from bits 4..7 of the flags; any value there other than the four listed gives no
// icon.
QMessageBox::Icon IconOfFlags(UINT flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Empty when there is no application object.
AnsiString ApplicationTitle() { return Application ? Application->Title : AnsiString(); }
} // namespace

int TApplication::MessageBox(const AnsiString& Text, const AnsiString& Caption, UINT Flags)
{
    std::vector<TBoxButton> buttons;
    // The low four bits choose the button set; MB_OK and any unlisted value give a single OK.
    switch (Flags & 0x0F) {
    case MB_OKCANCEL: buttons = {okButton, cancelButton}; break;
    case MB_ABORTRETRYIGNORE: buttons = {abortButton, retryButton, ignoreButton}; break;
    case MB_YESNOCANCEL: buttons = {yesButton, noButton, cancelButton}; break;
    case MB_YESNO: buttons = {yesButton, noButton}; break;
    case MB_RETRYCANCEL: buttons = {retryButton, cancelButton}; break;
    default: buttons = {okButton}; break;
    }
    // A box with one button answers with that button when closed; otherwise closing counts as
    // IDCANCEL, even for the yes/no and abort/retry/ignore sets, which have no Cancel button.
    const int closed = buttons.size() == 1 ? buttons.front().Result : IDCANCEL;
    // Bits 8..11 give the default button's index: Flags 0x100 with MB_YESNO gives 1, so No is the
    // default; 0 or an index past the list sets no default here.
    const size_t defaultIndex = (Flags & 0xF00) >> 8;
    return RunBox(IconOfFlags(Flags), Caption, Text, buttons, closed,
                  defaultIndex > 0 && defaultIndex < buttons.size() ? int(defaultIndex) : -1);
}

// The error icon and a single OK; the box returns IDOK whether it is clicked or closed.
void TApplication::ShowException(const Exception& E) { MessageBox(E.Message, Title, MB_OK | MB_ICONERROR); }

// The help context is ignored.
int MessageDlg(const AnsiString& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int)
{
    // Indexed by TMsgDlgType, so the order must match the enum; mtCustom's null caption means the
    // application title.
    static const struct {
        QMessageBox::Icon Icon;
        const char* Caption;
    } kinds[] = {
        {QMessageBox::Warning, "Warnung"},
        {QMessageBox::Critical, "Fehler"},
        {QMessageBox::Information, "Information"},
        {QMessageBox::Question, "Bestätigen"},
        {QMessageBox::NoIcon, nullptr},
    };
    // Buttons appear in this table's order, whatever order they were added to the set in; Help
    // answers mrNone.
    static const struct {
        TMsgDlgBtn Button;
        TBoxButton Box;
    } table[] = {
        {mbYes, {QMessageBox::Yes, "&Ja", mrYes}},
        {mbNo, {QMessageBox::No, "&Nein", mrNo}},
        {mbOK, {QMessageBox::Ok, "OK", mrOk}},
        {mbCancel, {QMessageBox::Cancel, "Abbrechen", mrCancel}},
        {mbAbort, {QMessageBox::Abort, "&Abbrechen", mrAbort}},
        {mbRetry, {QMessageBox::Retry, "&Wiederholen", mrRetry}},
        {mbIgnore, {QMessageBox::Ignore, "&Ignorieren", mrIgnore}},
        {mbAll, {QMessageBox::SaveAll, "&Alle", mrAll}},
        {mbNoToAll, {QMessageBox::NoToAll, "N&ein für alle", mrNoToAll}},
        {mbYesToAll, {QMessageBox::YesToAll, "Ja für &alle", mrYesToAll}},
        {mbHelp, {QMessageBox::Help, "&Hilfe", mrNone}},
    };
    std::vector<TBoxButton> buttons;
    for (const auto& entry : table)
        if (Buttons.Contains(entry.Button))
            buttons.push_back(entry.Box);
    const auto& kind = kinds[DlgType];
    const AnsiString caption = kind.Caption ? AnsiString(kind.Caption) : ApplicationTitle();
    // Closing answers mrCancel when Cancel is offered, the only button's result when there is one,
    // and mrCancel otherwise; for example, mbYes and mbNo closed gives mrCancel.
    const int closed = Buttons.Contains(mbCancel) ? mrCancel
                       : buttons.size() == 1      ? buttons.front().Result
                                                  : mrCancel;
    return RunBox(kind.Icon, caption, Msg, buttons, closed);
}

void ShowMessage(const AnsiString& Msg)
{
    // Clicked or closed, the box ends with mrOk, and the result is discarded.
    RunBox(QMessageBox::NoIcon, ApplicationTitle(), Msg, {{QMessageBox::Ok, "OK", mrOk}}, mrOk);
}
