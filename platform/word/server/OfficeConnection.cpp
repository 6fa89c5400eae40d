#include "word/server/OfficeConnection.h"

#include "base/Files.h"
#include "base/SysUtils.h"
#include "base/Trace.h"
#include "word/server/OfficeProcess.h"

#include <QUrl>

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <csignal>
#include <rtl/bootstrap.hxx>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

namespace css = com::sun::star;
using css::uno::Reference;
using css::uno::UNO_QUERY;
using rtl::OUString;

namespace {

constexpr auto StartPatience = std::chrono::seconds(30);
constexpr auto PollStep = std::chrono::milliseconds(200);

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
    Reference<css::frame::XDesktop2> desktop;
    OfficePlace place;
};

// Never destroyed: the UNO runtime's own statics may be gone by then, and the remote bridge
// ends with the process.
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
    rtl::Bootstrap::set("URE_BOOTSTRAP", Wide("vnd.sun.star.pathname:" + fundamentals));
    c.local = cppu::defaultBootstrap_InitialComponentContext();
}

// The office's desktop when it answers on its pipe, else null.
Reference<css::frame::XDesktop2> TryResolve(Connection& c)
{
    Reference<css::bridge::XUnoUrlResolver> resolver = css::bridge::UnoUrlResolver::create(c.local);
    try {
        Reference<css::uno::XComponentContext> remote(
            resolver->resolve(Wide("uno:pipe,name=" + c.place.pipeName + ";urp;StarOffice.ComponentContext")),
            UNO_QUERY);
        if (!remote.is())
            return {};
        return css::frame::Desktop::create(remote);
    } catch (const css::connection::NoConnectException&) {
        return {};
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

// The UNO bridge writes to the office's pipe without guarding against a peer that went away (the
// office restarts itself once on a fresh profile, or ends): the write must fail, not end this
// process. A handler the program set itself is left alone.
void IgnoreBrokenPipes()
{
    static const bool once = [] {
        struct sigaction current {};
        if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            ::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)once;
}

} // namespace

void AttachOffice()
{
    IgnoreBrokenPipes();
    Connection& c = Shared();
    if (Alive(c.desktop))
        return;
    c.desktop.clear();
    const AnsiString program = OfficeProgram();
    if (program.empty())
        throw Exception("LibreOffice (soffice) ist nicht installiert");
    try {
        BootstrapLocal(c, program);
        c.place = OfficePlace::OfMachine();
        c.desktop = TryResolve(c);
        if (c.desktop.is())
            return;
        OfficeStartLock lock(c.place);
        // Another process may have started it while this one waited for the lock.
        c.desktop = TryResolve(c);
        if (c.desktop.is())
            return;
        StartOffice(c.place, program);
        const auto deadline = std::chrono::steady_clock::now() + StartPatience;
        while (!c.desktop.is() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(PollStep);
            c.desktop = TryResolve(c);
        }
    } catch (const css::uno::Exception& e) {
        throw Exception("keine Verbindung zu LibreOffice: " + Narrow(e.Message));
    }
    if (!c.desktop.is())
        throw Exception("LibreOffice antwortet nicht auf der Leitung " + c.place.pipeName);
    TW_TRACE(word, "attached to the office on %s", c.place.pipeName.c_str());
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
    css::uno::Sequence<css::beans::PropertyValue> properties(2);
    auto* p = properties.getArray();
    p[0].Name = "Hidden";
    p[0].Value <<= true;
    p[1].Name = "ReadOnly";
    p[1].Value <<= true;
    try {
        Reference<css::lang::XComponent> component =
            Shared().desktop->loadComponentFromURL(Wide(url), "_blank", 0, properties);
        if (!component.is())
            throw Exception("das Dokument " + path + " konnte nicht geöffnet werden");
        Component = component;
        if (!Reference<css::text::XTextDocument>(component, UNO_QUERY).is()) {
            Close();
            throw Exception(path + " ist kein Textdokument");
        }
    } catch (const css::uno::Exception& e) {
        throw Exception("das Dokument " + path + " konnte nicht geöffnet werden: " + Narrow(e.Message));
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

std::u16string OfficeDocument::Text() const
{
    if (!Component.is())
        throw Exception("das Dokument ist geschlossen");
    OUString text;
    try {
        Reference<css::text::XTextDocument> document(Component, css::uno::UNO_QUERY_THROW);
        text = document->getText()->getString();
    } catch (const css::uno::Exception& e) {
        throw Exception("der Text des Dokuments ist nicht lesbar: " + Narrow(e.Message));
    }
    // The office separates paragraphs by line feeds; Word by carriage returns.
    std::u16string result(reinterpret_cast<const char16_t*>(text.getStr()), text.getLength());
    for (char16_t& c : result)
        if (c == u'\n')
            c = u'\r';
    return result;
}

void OfficeDocument::Close()
{
    Reference<css::lang::XComponent> component = std::move(Component);
    Component.clear();
    if (!component.is())
        return;
    try {
        Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
        if (closeable.is())
            closeable->close(true);
        else
            component->dispose();
    } catch (const css::lang::DisposedException&) {
        // Closed by the office already.
    } catch (const css::uno::Exception& e) {
        throw Exception("das Dokument konnte nicht geschlossen werden: " + Narrow(e.Message));
    }
}
