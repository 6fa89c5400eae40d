// ShellExecute: our own programs are started directly, everything else goes to the desktop's
// opener. No command line is ever handed to a shell.
#include "shell/ShellApi.h"

#include "base/AnsiString.h"
#include "base/CommandLine.h"
#include "base/Files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

namespace {

constexpr intptr_t Started = 42;

HINSTANCE Result(intptr_t code) { return reinterpret_cast<HINSTANCE>(code); }

QString Q(const AnsiString& text) { return QString::fromStdU16String(AnsiToWide(text)); }

// "http://...", "mailto:..." and the like; a drive letter ("C:\...") is a path.
bool IsAddress(std::string_view file)
{
    const auto colon = file.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = file[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other))
            return false;
    }
    return true;
}

intptr_t Start(const QString& program, const QStringList& arguments, const QString& dir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!dir.isEmpty())
        process.setWorkingDirectory(dir);
    return process.startDetached() ? Started : 0;
}

// A missing file is "file not found" when its folder exists, else "path not found".
intptr_t Missing(const QFileInfo& file) { return file.absoluteDir().exists() ? SE_ERR_FNF : SE_ERR_PNF; }

} // namespace

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* params, const char* dir, int)
{
    if (verb && *verb && !SameText(verb, "open"))
        return Result(SE_ERR_NOASSOC);
    if (!file || !*file)
        return Result(SE_ERR_FNF);

    QString workDir;
    if (dir && *dir) {
        workDir = Q(ToPosixPath(dir));
        if (!QFileInfo(workDir).isDir())
            return Result(SE_ERR_PNF);
    }

    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (IsAddress(file)) {
        if (opener.isEmpty())
            return Result(SE_ERR_NOASSOC);
        return Result(Start(opener, {Q(file)}, workDir));
    }

    // A relative name is taken from the working folder, as the started program would see it.
    QString path = Q(ToPosixPath(file));
    if (QFileInfo(path).isRelative() && !workDir.isEmpty())
        path = QDir(workDir).filePath(path);

    if (SameText(ExtractFileExt(file), ".exe")) {
        const QFileInfo program(Q(ResolveProgram(path.toStdString())));
        if (!program.exists())
            return Result(Missing(program));
        const AnsiString programPath = program.absoluteFilePath().toStdString();
        if (!program.isFile() || access(programPath.c_str(), X_OK) != 0)
            return Result(SE_ERR_ACCESSDENIED);
        QStringList arguments;
        for (const AnsiString& argument : SplitCommandLine(params ? params : ""))
            arguments << Q(argument);
        return Result(Start(program.absoluteFilePath(), arguments, workDir));
    }

    // A document: the opener gets its absolute path, so no name can pass for an option.
    const QFileInfo document(path);
    if (!document.exists())
        return Result(Missing(document));
    if (opener.isEmpty())
        return Result(SE_ERR_NOASSOC);
    return Result(Start(opener, {document.absoluteFilePath()}, workDir));
}
