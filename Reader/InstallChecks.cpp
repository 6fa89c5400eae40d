// The checks that the speech and character components are installed on this machine.
#include "Reader1.h"

#include <memory>

#include "Fehler_sapi_install.h"
#include "Fehler_tts_install.h"
#include "InstallChecks.h"
#include "base/Environment.h"
#include "base/Files.h"
#include "speech/wrapper/Activevoiceprojectlib_tlb.h"
#include "vcl/Classes.h"

namespace {

// The Windows folder as the platform reports it, read into a buffer of 144 characters. A folder
// that does not fit is not read at all: the checks then answer false.
bool WindowsFolder(AnsiString& folder)
{
    char buffer[144];
    UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer)
        return false;
    folder.assign(buffer, length);
    return true;
}

bool FileBelowWindowsFolder(const char* relative)
{
    AnsiString folder;
    return WindowsFolder(folder) && FileExists(folder + relative);
}

} // namespace

bool TReaderForm::SapiInstalled() { return FileBelowWindowsFolder("\\speech\\xvoice.dll"); }

bool TReaderForm::AgentInstalled() { return FileBelowWindowsFolder("\\msagent\\AgentSvr.exe"); }

bool TReaderForm::CharactersInstalled()
{
    AnsiString folder;
    if (!WindowsFolder(folder))
        return false;
    TStringList names;
    ListFiles(folder + "\\msagent\\chars\\", "*.ac*", &names, false);
    return names.Count() > 0;
}

bool TReaderForm::TtsEngineInstalled()
{
    // A control of its own, destroyed again also when reading the count fails.
    std::unique_ptr<TDirectSS> control(new TDirectSS(this));
    return control->Get_ModeCount() > 0;
}

void TReaderForm::CheckSpeechInstalled()
{
    if (!SapiInstalled())
        ShowMissingComponent(FehlerMeldungSAPI, *this);
    if (!TtsEngineInstalled())
        ShowMissingComponent(FehlerMeldungTTS, *this);
}

void TReaderForm::ListFiles(const AnsiString& folder, const AnsiString& mask, TStringList* list,
                            bool withoutExtension)
{
    if (list == nullptr || folder.empty() || mask.empty())
        return;
    AnsiString path = folder;
    if (path.back() != '\\')
        path += '\\';
    TSearchRec found;
    bool open = false;
    try {
        // Every kind of entry, so that folders whose names match count as well.
        open = FindFirst(path + mask, faAnyFile, found) == 0;
        for (bool more = open; more; more = FindNext(found) == 0) {
            AnsiString name = found.Name;
            if (withoutExtension && !name.empty()) {
                std::size_t dot = name.rfind('.');
                if (dot != AnsiString::npos)
                    name.erase(dot);
            }
            list->Add(name);
        }
    } catch (...) {
        // A folder that cannot be searched simply yields no (further) names.
    }
    if (open)
        FindClose(found);
}
