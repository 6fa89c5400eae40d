#pragma once
// The reading program's hidden main form: it decides from the command line what a run reads,
// drives the run with its timers and receives the private messages and the tray icon's messages.
#include "base/AnsiString.h"
#include "base/WinTypes.h"
#include "vcl/Forms.h"
#include "vcl/Messages.h"

class TTimer;
class TApplicationEvents;
class TPopupMenu;
class TMenuItem;
class TLayeredForm;
class TWinXP;
class TDirectSS;
class TCppShellWindows;
class TStringList;
class AgentNotifySink;
struct IAgentEx;
struct IAgentCharacterEx;
struct IAgentCommands;
struct IWebBrowser2;
struct DRAWITEMSTRUCT;

// What the start timer reads; kept in one byte.
enum ReadSource : unsigned char {
    rsStopRequested = 0,
    rsClipboard = 1,
    rsTextFile = 2,
    rsForegroundBrowser = 3,
    rsAutomation = 4,
    rsCommandLineText = 5,
    rsWebPage = 6,
    rsWordDocument = 7,
    rsPdfDocument = 8,
};

// Private messages posted to the main form by the character's notification sink.
constexpr UINT WM_READER_STOP = 0x1032;
constexpr UINT WM_READER_SHOWINFO = 0x1033;
constexpr UINT WM_READER_IDLE_START = 0x1034;
constexpr UINT WM_READER_IDLE_END = 0x1035;
constexpr UINT WM_READER_SETTINGS = 0x1036;
// The tray icon's callback message.
constexpr UINT WM_READER_TRAYICON = WM_USER + 111;

class TReaderForm : public TForm {
    Q_OBJECT

public:
    explicit TReaderForm(TComponent* Owner);
    ~TReaderForm() override;

    // Components, created from the form description.
    TTimer* Start = nullptr;
    TTimer* EndTimer = nullptr;
    TTimer* CheckForFullBufferToRead = nullptr;
    TApplicationEvents* ApplicationEvents1 = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* Info1 = nullptr;
    TMenuItem* Hilfe1 = nullptr;
    TMenuItem* Einstellungen1 = nullptr;
    TMenuItem* Beenden = nullptr;
    TLayeredForm* LayeredForm1 = nullptr;
    TWinXP* WinXP1 = nullptr;

    // Members shared by the whole reading program.
    AnsiString HtmlSource;
    AnsiString DocFileName;
    AnsiString PdfFileName;
    TDirectSS* SpeechControl = nullptr;
    IAgentEx* AgentServer = nullptr;
    AgentNotifySink* NotifySink = nullptr;
    IAgentCommands* Commands = nullptr;
    AnsiString PitchTag;
    AnsiString SpeedTag;
    AnsiString VolumeTag;
    bool SpeechDone = false;
    AnsiString TextFileName;
    LONG SinkID = 0;
    TCppShellWindows* ShellWindows = nullptr;
    LONG CharacterID = 0;
    bool AgentLoaded = false;
    bool SpeechControlLoaded = false;
    bool IsEnglish = false;
    bool Closing = false;
    ReadSource Source = rsForegroundBrowser;
    AnsiString Buffer;
    IAgentCharacterEx* Character = nullptr;
    LONG RequestID = 0;
    bool NoAgent = false;

    // Reading engine (ReadingEngine.cpp).
    void ReadText();
    // Lets events run, a look every stepMs, until the speech in progress is done; false when the
    // program closes meanwhile.
    bool WaitForSpeechDone(DWORD stepMs);
    int ReplaceAll(AnsiString& text, const AnsiString& pattern, const AnsiString& replacement, bool all);

    // Reading roads: the clipboard (ClipboardSource.cpp), a text or rich-text file
    // (TextFileSource.cpp), a PDF document (PdfSource.cpp), a Word document (WordSource.cpp).
    void ReadClipboard();
    void ReadTextFile(const AnsiString& fileName);
    void ReadPdfDocument();
    void ReadWordDocument();
    // The page of the browser window in front (ForegroundBrowser.cpp).
    void ReadForegroundBrowser();
    // The web-page road (BrowserSource.cpp): HtmlSource loaded in a browser that is never shown.
    void ReadWebPage();
    // Reads the browser's document, its body or its frames, into Buffer and reads it. Takes over
    // the caller's reference to the browser and releases it.
    void ReadBrowserDocument(IWebBrowser2* browser);

    // Speech through the speech control (DirectSSSpeech.cpp).
    bool LoadDirectSS();
    void SpeakWithDirectSS(AnsiString text);

    // Installation checks (InstallChecks.cpp).
    bool SapiInstalled();
    bool AgentInstalled();
    bool CharactersInstalled();
    bool TtsEngineInstalled();
    // Shows the error window of each missing speech component: the speech system, then the engine.
    void CheckSpeechInstalled();
    void ListFiles(const AnsiString& folder, const AnsiString& mask, TStringList* list,
                   bool withoutExtension);

    // The Agent character (AgentSpeech.cpp; unloading in AgentUnload.cpp).
    bool LoadAgent();
    void SpeakWithAgent(AnsiString text);
    // Stores the character's position, then takes it down. A position that cannot be stored
    // raises, and the character stays loaded.
    void UnloadAgent();
    // Takes down whatever is held of the character and its server, storing nothing.
    void ReleaseAgent();

    // Notification-area icon (TrayIcon.cpp).
    bool TrayIcon(DWORD message);
    AnsiString ProductTitle();
    HICON LoadTrayIcon();
    bool DrawMenuIcon(DRAWITEMSTRUCT* item);

protected:
    // Message map: WM_DRAWITEM and the tray icon's message, the rest to the inherited dispatch.
    void Dispatch(TMessage& Message) override;
    void WMTrayIcon(TMessage& Message);
    void WMDrawItem(TMessage& Message);

public slots:
    // Handlers bound by name from the form description.
    void FormCreate(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender, TCloseAction& Action);
    void StartTimer(QObject* Sender);
    void EndTimerTimer(QObject* Sender = nullptr);
    void CheckForFullBufferToReadTimer(QObject* Sender);
    void ApplicationEvents1Message(MSG& Msg, bool& Handled);
    void ApplicationEvents1Exception(QObject* Sender, Exception* E);
    void ApplicationEvents1Idle(QObject* Sender, bool& Done);
    void Info1Click(QObject* Sender);
    void Hilfe1Click(QObject* Sender);
    void Einstellungen1Click(QObject* Sender);
    void BeendenClick(QObject* Sender);
    // The speech control's end-of-audio handler (DirectSSSpeech.cpp), bound in code.
    void DirectSSAudioStop(QObject* Sender, int x, int y);

private:
    void ReadConfiguration();
    void ReadCommandLine();
    void EndRunAfterFailedCheck(const AnsiString& message);
    void StopRequest();
    void ReleaseNotifySink();
    void StartSettingsProgram();
    void ShellOpenBesideProgram(const char* fileName);
};

extern TReaderForm* ReaderForm;

// Appends one text and a line break to readerdebug.log in the TEMP folder.
void WriteDebugLog(const AnsiString& text);
