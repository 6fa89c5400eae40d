#pragma once
// The open dialog: a file dialog of the class library's own (a QFileDialog, not the desktop's,
// named like the component while it is shown). With the default options the read-only box is
// hidden, the dialog is resizable and a typed name of a file that does not exist is accepted.
#include "vcl/Controls.h"

#include <QString>

class TOpenDialog : public TNonVisualComponent {
    Q_OBJECT
    Q_PROPERTY(QString Title READ TitleText WRITE SetTitleText)
    // Pairs of description and masks, all separated by '|': "Texte|*.txt;*.text|Alle|*.*".
    Q_PROPERTY(QString Filter READ FilterText WRITE SetFilterText)
    // Added to a chosen name that has no extension.
    Q_PROPERTY(QString DefaultExt READ DefaultExtText WRITE SetDefaultExtText)
    // The folder the dialog starts in when FileName names none; %NAME% is replaced by the
    // environment variable NAME, %windir% (any case) by the Windows folder.
    Q_PROPERTY(QString InitialDir READ InitialDirText WRITE SetInitialDirText)

public:
    explicit TOpenDialog(QWidget* parent = nullptr);

    AnsiString Title() const { return title_.toStdString(); }
    AnsiString Filter() const { return filter_.toStdString(); }
    AnsiString DefaultExt() const { return defaultExt_.toStdString(); }
    AnsiString InitialDir() const { return initialDir_.toStdString(); }
    void SetInitialDir(const AnsiString& dir) { initialDir_ = QString::fromStdString(dir); }

    // The chosen file's full path after Execute; before it, the name the dialog shows first (its
    // folder, when it has one, is where the dialog starts).
    AnsiString FileName;

    // Shows the dialog modally over the active window; true when the user confirmed a name,
    // which is then in FileName. False (FileName unchanged) when cancelled, and at once when the
    // application has ended.
    bool Execute();

    // The folder the dialog starts in, as Execute takes it.
    AnsiString StartFolder() const;

private:
    QString TitleText() const { return title_; }
    void SetTitleText(const QString& title) { title_ = title; }
    QString FilterText() const { return filter_; }
    void SetFilterText(const QString& filter) { filter_ = filter; }
    QString DefaultExtText() const { return defaultExt_; }
    void SetDefaultExtText(const QString& ext) { defaultExt_ = ext; }
    QString InitialDirText() const { return initialDir_; }
    void SetInitialDirText(const QString& dir) { initialDir_ = dir; }

    QString title_, filter_, defaultExt_, initialDir_;
};

// The filter in the file dialog's form: "Texte (*.txt *.text)", one entry per pair.
QStringList FileDialogFilters(const QString& filter);
// A folder name with its %NAME% references replaced (see InitialDir).
AnsiString ExpandFolderVariables(const AnsiString& dir);
