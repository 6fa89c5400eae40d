#include "word/server/OfficeConnection.h"

#include "base/Files.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "word/server/OfficeCall.h"
#include "word/server/OfficeProcess.h"
#include "word/server/OfficeSocket.h"
#include "word/server/SocketConnection.h"

#include <QUrl>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameReplace.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <rtl/bootstrap.hxx>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace {

// A first start makes the profile and can take long on a busy machine; an office that ends before
// it answers is given up at once.
constexpr auto StartPatience = std::chrono::seconds(120);
constexpr auto PollStep = std::chrono::milliseconds(200);
// How long the end of the process waits for the bridge to end and for the calls still under way,
// which fail once the bridge is gone.
constexpr auto ExitPatience = std::chrono::seconds(10);

AnsiString Narrow(const OUString& text)
{
    return rtl::OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

OUString Wide(const AnsiString& text)
{
    return rtl::OStringToOUString(rtl::OString(text.c_str(), text.size()), RTL_TEXTENCODING_UTF8);
}

// The office's desktop, attached once per process (and again when the office went away).
struct Connection {
    Reference<css::uno::XComponentContext> local;
    Reference<css::lang::XComponent> bridge;
    Reference<css::frame::XDesktop2> desktop;
    OfficePlace place;
    pid_t session = 0; // the office's session, which a watched call ends
};

// Never destroyed: the UNO runtime's own statics may be gone by then. Its bridge is disposed at the
// end of the process (LeaveOffice).
Connection& Shared()
{
    static Connection* connection = new Connection;
    return *connection;
}

// The local UNO environment, from the office's own bootstrap files beside its program.
void BootstrapLocal(Connection& c, const AnsiString& program)
{
    if (c.local.is())
        return;
    const AnsiString fundamentals = ExtractFilePath(program) + "fundamentalrc";
    // Without it the UNO runtime comes up all the same and crashes at the first call to the office.
    if (!FileExists(fundamentals))
        throw Exception("LibreOffice ist unvollständig: " + fundamentals + " fehlt");
    rtl::Bootstrap::set("URE_BOOTSTRAP", Wide("vnd.sun.star.pathname:" + fundamentals));
    c.local = cppu::defaultBootstrap_InitialComponentContext();
}

// Documents are read, never shown: the office loads nothing a document only links to (pictures
// and objects on other hosts or in other files), since such a load goes to addresses that the
// document's author chose.
void KeepLoadsInside(const Reference<css::uno::XComponentContext>& remote)
{
    Reference<css::lang::XMultiServiceFactory> provider = css::configuration::theDefaultProvider::get(remote);
    css::beans::NamedValue path("nodepath",
                                css::uno::Any(OUString("/org.openoffice.Office.Common/Security/Scripting")));
    css::uno::Sequence<css::uno::Any> arguments(1);
    arguments.getArray()[0] <<= path;
    Reference<css::container::XNameReplace> scripting(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationUpdateAccess",
                                              arguments),
        css::uno::UNO_QUERY_THROW);
    scripting->replaceByName("BlockUntrustedRefererLinks", css::uno::Any(true));
    Reference<css::util::XChangesBatch>(scripting, css::uno::UNO_QUERY_THROW)->commitChanges();
}

// At the end of the process, before the UNO runtime's own exit handlers free what the bridge's
// threads and the office's proxies use: the bridge is disposed, which shuts its socket down (a
// thread blocked reading it returns) and lets its threads end, and the calls still under way are
// awaited. Documents still open were closed before (their list goes first). The office stays, for
// the next client.
void LeaveOffice()
{
    const Reference<css::lang::XComponent> bridge = Shared().bridge;
    if (bridge.is() && !RunWithin(ExitPatience, 0, [bridge] {
            try {
                bridge->dispose();
            } catch (const css::uno::Exception&) {
            }
        }))
        TW_WARN(word, "the bridge to the office did not end");
    if (!AwaitCalls(ExitPatience))
        TW_WARN(word, "calls on the office still run at the end of the process");
}

// Exit handlers run in the reverse order of their registration: registered once the first bridge
// stands, after the UNO runtime's libraries (and the trace's channels) registered theirs,
// LeaveOffice runs before them.
void LeaveOfficeAtExit()
{
    static const bool registered = std::atexit(LeaveOffice) == 0;
    if (!registered)
        TW_WARN(word, "the bridge to the office cannot be ended at the end of the process");
}

// Attaches to the recorded office when it answers on its pipe and is the office of this machine.
// `refused` tells that something else answered; `why` says why nothing was attached.
bool TryAttach(Connection& c, bool& refused, AnsiString& why)
{
    refused = false;
    const AnsiString pipeName = RecordedPipeName(c.place);
    if (pipeName.empty()) {
        why = "no office is recorded";
        return false;
    }
    const pid_t session = RecordedOfficePid(c.place);
    OfficeSocketAnswer answer = ConnectOfficeSocket(pipeName, session);
    if (answer.fd < 0) {
        refused = answer.refused;
        why = answer.why;
        return false;
    }
    Reference<css::lang::XComponent> bridge;
    try {
        Reference<css::connection::XConnection> connection(
            new SocketConnection(answer.fd, "pipe " + pipeName));
        bridge.set(css::bridge::BridgeFactory::create(c.local)->createBridge("", "urp", connection, nullptr),
                   UNO_QUERY_THROW);
        Reference<css::uno::XComponentContext> remote(Reference<css::bridge::XBridge>(bridge, UNO_QUERY_THROW)
                                                          ->getInstance("StarOffice.ComponentContext"),
                                                      UNO_QUERY);
        if (!remote.is()) {
            bridge->dispose();
            why = "the office on " + pipeName + " gave no context";
            return false;
        }
        Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(remote);
        KeepLoadsInside(remote);
        c.bridge = bridge;
        c.desktop = desktop;
        c.session = session;
        TW_TRACE(word, "attached to the office on %s", pipeName.c_str());
        LeaveOfficeAtExit();
        return true;
    } catch (const css::uno::Exception& e) {
        if (bridge.is())
            bridge->dispose();
        why = "the office on " + pipeName + " did not answer: " + Narrow(e.Message);
        return false;
    }
}

bool Alive(const Reference<css::frame::XDesktop2>& desktop)
{
    try {
        return desktop.is() && desktop->getFrames().is();
    } catch (const css::uno::RuntimeException&) {
        return false;
    }
}

// Lets go of the office and ends it: for an office that went past a limit and does not answer.
void AbandonOffice(Connection& c)
{
    c.desktop.clear();
    if (c.bridge.is()) {
        try {
            c.bridge->dispose();
        } catch (const css::uno::Exception&) {
        }
        c.bridge.clear();
    }
    EndOffice(c.place);
    c.session = 0;
}

// A reading that went past its limit: the office is left as if the reading had failed.
[[noreturn]] void TooLong(const AnsiString& path)
{
    throw Exception("das Dokument " + path + " braucht zu lange (mehr als " +
                    std::to_string(ReadingLimit.count()) + " Sekunden)");
}

} // namespace

void AttachOffice()
{
    Connection& c = Shared();
    if (Alive(c.desktop))
        return;
    c.desktop.clear();
    const AnsiString program = OfficeProgram();
    if (program.empty())
        throw Exception("LibreOffice (soffice) ist nicht installiert");
    bool refused = false;
    AnsiString why;
    try {
        BootstrapLocal(c, program);
        c.place = OfficePlace::OfMachine();
        if (TryAttach(c, refused, why))
            return;
        const FileLock lock = LockOfficeStart(c.place);
        // Another process may have started it while this one waited for the lock.
        if (TryAttach(c, refused, why))
            return;
        if (refused) {
            TW_WARN(word, "not the office of this machine, refused: %s", why.c_str());
            EndOffice(c.place);
        }
        StartOffice(c.place, program);
        const pid_t office = RecordedOfficePid(c.place);
        const auto deadline = std::chrono::steady_clock::now() + StartPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(PollStep);
            if (TryAttach(c, refused, why))
                return;
            if (!OfficeLives(office))
                throw Exception("LibreOffice hat sich beim Start beendet (" + program + ")");
        }
        if (refused)
            TW_WARN(word, "not the office of this machine, refused: %s", why.c_str());
    } catch (const css::uno::Exception& e) {
        throw Exception("keine Verbindung zu LibreOffice: " + Narrow(e.Message));
    }
    throw Exception("LibreOffice antwortet nicht: " + why);
}

OfficeDocument::OfficeDocument(const AnsiString& path)
{
    AttachOffice();
    if (!FileExists(path))
        throw Exception("das Dokument " + path + " wurde nicht gefunden");
    // A relative name is taken from the client's current folder.
    std::error_code ec;
    const AnsiString absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    const AnsiString url =
        QUrl::fromLocalFile(QString::fromStdString(absolute)).toString(QUrl::FullyEncoded).toStdString();
    css::uno::Sequence<css::beans::PropertyValue> properties(3);
    auto* p = properties.getArray();
    p[0].Name = "Hidden";
    p[0].Value <<= true;
    p[1].Name = "ReadOnly";
    p[1].Value <<= true;
    p[2].Name = "UpdateDocMode";
    p[2].Value <<= css::document::UpdateDocMode::NO_UPDATE;
    Connection& c = Shared();
    Reference<css::frame::XDesktop2> desktop = c.desktop;
    std::optional<Reference<css::lang::XComponent>> loaded;
    TW_TRACE(word, "loading %s", url.c_str());
    try {
        loaded =
            CallWithin<Reference<css::lang::XComponent>>(ReadingLimit, c.session, [desktop, url, properties] {
                return desktop->loadComponentFromURL(Wide(url), "_blank", 0, properties);
            });
    } catch (const css::uno::Exception& e) {
        throw Exception("das Dokument " + path + " konnte nicht geöffnet werden: " + Narrow(e.Message));
    }
    if (!loaded) {
        // The office is busy with the load and cannot be asked to close anything.
        TW_WARN(word, "loading %s took too long", url.c_str());
        AbandonOffice(c);
        TooLong(path);
    }
    if (!loaded->is())
        throw Exception("das Dokument " + path + " konnte nicht geöffnet werden");
    component_ = *loaded;
    path_ = path;
    if (!Reference<css::text::XTextDocument>(component_, UNO_QUERY).is()) {
        Close();
        throw Exception(path + " ist kein Textdokument");
    }
    TW_TRACE(word, "opened %s", url.c_str());
}

OfficeDocument::~OfficeDocument()
{
    try {
        Close();
    } catch (const Exception& e) {
        TW_WARN(word, "%s", e.what());
    }
}

std::u16string OfficeDocument::Text()
{
    if (!component_.is())
        throw Exception("das Dokument ist geschlossen");
    Reference<css::lang::XComponent> component = component_;
    std::optional<OUString> text;
    try {
        text = CallWithin<OUString>(ReadingLimit, Shared().session, [component] {
            Reference<css::text::XTextDocument> document(component, css::uno::UNO_QUERY_THROW);
            return document->getText()->getString();
        });
    } catch (const css::uno::Exception& e) {
        throw Exception("der Text des Dokuments ist nicht lesbar: " + Narrow(e.Message));
    }
    if (!text) {
        TW_WARN(word, "the text of %s took too long", path_.c_str());
        try {
            Close();
        } catch (const Exception& e) {
            TW_WARN(word, "%s", e.what());
        }
        TooLong(path_);
    }
    // The office separates paragraphs by line feeds; Word by carriage returns.
    std::u16string result(reinterpret_cast<const char16_t*>(text->getStr()), text->getLength());
    for (char16_t& ch : result)
        if (ch == u'\n')
            ch = u'\r';
    return result;
}

void OfficeDocument::Close()
{
    Reference<css::lang::XComponent> component = std::move(component_);
    component_.clear();
    if (!component.is())
        return;
    std::optional<bool> closed;
    try {
        closed = CallWithin<bool>(ClosingLimit, Shared().session, [component] {
            try {
                Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
                if (closeable.is())
                    closeable->close(true);
                else
                    component->dispose();
            } catch (const css::lang::DisposedException&) {
                // Closed by the office already.
            }
            return true;
        });
    } catch (const css::uno::Exception& e) {
        throw Exception("das Dokument konnte nicht geschlossen werden: " + Narrow(e.Message));
    }
    if (!closed) {
        TW_WARN(word, "closing %s took too long", path_.c_str());
        AbandonOffice(Shared());
    }
}
