/*
 * Shows a non-native QFileDialog set up from Title, Filter, DefaultExt, InitialDir and FileName,
 * and writes the confirmed path back to FileName. The helpers turn the '|'-separated filter into
 * Qt's name filters and expand %NAME% folder references. StartFolder prefers FileName's existing
 * folder over InitialDir.
 */
#include "vcl/OpenDialog.h"

#include "base/Environment.h"
#include "base/Files.h"
#include "vcl/Forms.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QStringList>
#include <QTreeView>

#include <algorithm>
#include <cctype>

TOpenDialog::TOpenDialog(QWidget* parent) : TNonVisualComponent(parent) {}

QStringList FileDialogFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are taken two at a time and a trailing part without masks is dropped: "Texte|*.txt;
    // *.text|Alle" gives only "Texte (*.txt *.text)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& m : masks)
            m = m.trimmed();
        filters << parts[i] + " (" + masks.join(' ') + ")";
    }
    return filters;
}

AnsiString ExpandFolderVariables(const AnsiString& dir)
{
    AnsiString out;
    size_t at = 0;
    while (at < dir.size()) {
        const size_t open = dir.find('%', at);
        // A '%' without a closing partner ends the scan, and the rest, e.g. "50%", is copied
        // unchanged.
        const size_t close = open == AnsiString::npos ? AnsiString::npos : dir.find('%', open + 1);
        if (close == AnsiString::npos) {
            out += dir.substr(at);
            break;
        }
        out += dir.substr(at, open - at);
        AnsiString name = dir.substr(open + 1, close - open - 1);
        AnsiString lower = name;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        // The Windows folder comes from the system, not the environment; if it does not fit in
        // MAX_PATH, the reference expands to nothing.
        if (lower == "windir" || lower == "systemroot") {
            char folder[MAX_PATH];
            const UINT n = GetWindowsDirectoryA(folder, sizeof folder);
            out += n > 0 && n < sizeof folder ? AnsiString(folder, n) : AnsiString();
        } else if (HasEnv(name.c_str())) {
            out += GetEnv(name.c_str());
        } else {
            // An unknown name stays as written, as the shell leaves it.
            out += dir.substr(open, close - open + 1);
        }
        // Scanning resumes after the closing '%', so "%A%%B%" expands A and B separately.
        at = close + 1;
    }
    return out;
}

namespace {

// Qt sizes the dialog's columns for English sample texts, and keeps the sizes the user last left;
// a heading of another language ("Größe", "Änderungsdatum") or a date is cut there. The columns
// take the width of their headings and contents; the name column has the rest of the view.
void FitColumns(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>();
    if (!view || view->header()->count() == 0)
        return;
    QHeaderView* header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

} // namespace

AnsiString TOpenDialog::StartFolder() const
{
    const AnsiString named = ExtractFilePath(FileName);
    // A FileName whose folder exists wins; otherwise the expanded InitialDir is used, and Execute
    // keeps Qt's default folder when that is empty.
    if (!named.empty() && DirectoryExists(named))
        return ToPosixPath(named);
    return ToPosixPath(ExpandFolderVariables(InitialDir()));
}

bool TOpenDialog::Execute()
{
    if (Application && Application->Terminated())
        return false;
    QFileDialog dialog(QApplication::activeWindow(), title_);
    dialog.setObjectName(objectName());
    // The non-native dialog is built from Qt widgets, which the object name and FitColumns rely
    // on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(FileDialogFilters(filter_));
    dialog.setDefaultSuffix(defaultExt_);
    const AnsiString folder = StartFolder();
    if (!folder.empty())
        dialog.setDirectory(QString::fromStdString(folder));
    const AnsiString name = ExtractFileName(FileName);
    if (!name.empty())
        dialog.selectFile(QString::fromStdString(name));
    FitColumns(dialog);
    // Accepting with no selection counts as a cancel; FileName is overwritten only on success.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().first().toStdString();
    return true;
}
