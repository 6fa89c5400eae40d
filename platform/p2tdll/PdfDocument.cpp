#include "p2tdll/PdfDocument.h"

#include "base/Trace.h"
#include "p2tdll/ConversionError.h"

#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-page.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace {

// poppler reports what it repairs or gives up on; without this it writes to stderr itself.
void RoutePopplerMessages()
{
    static std::once_flag once;
    std::call_once(once, [] {
        poppler::set_debug_error_function(
            [](const std::string& message, void*) { TW_TRACE(pdf, "%s", message.c_str()); }, nullptr);
    });
}

std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

} // namespace

std::vector<char> ReadPdfFile(const std::string& path)
{
    if (path.empty())
        throw ConversionError(ppFileNotFound, "no PDF document given");
    // Non-blocking, so that a pipe at the path is refused below instead of waited on.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw ConversionError(errno == ENOENT || errno == ENOTDIR ? ppFileNotFound : ppCannotOpen,
                              ErrnoText("cannot open " + path));
    std::vector<char> data;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    std::string error = ok ? std::string() : ErrnoText("cannot examine " + path);
    if (ok && !S_ISREG(st.st_mode)) {
        ok = false;
        error = path + " is not a file";
    }
    if (ok)
        data.reserve(size_t(st.st_size));
    char buffer[65536];
    while (ok) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ok = false;
            error = ErrnoText("cannot read " + path);
        } else if (n == 0) {
            break;
        } else if (data.size() + size_t(n) > size_t(INT_MAX)) {
            ok = false;
            error = path + " is too large";
        } else {
            data.insert(data.end(), buffer, buffer + n);
        }
    }
    ::close(fd);
    if (!ok)
        throw ConversionError(ppCannotOpen, error);
    return data;
}

PdfDocument::PdfDocument(const std::vector<char>& data, const std::string& path) : path_(path)
{
    RoutePopplerMessages();
    doc_.reset(poppler::document::load_from_raw_data(data.data(), int(data.size())));
    if (!doc_)
        throw ConversionError(ppCannotOpen, path + " is no PDF document that can be opened");
    // A locked document answers nothing else: poppler crashes when asked for its pages.
    if (doc_->is_locked())
        throw ConversionError(ppCannotOpen, path + " is protected by a password");
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::PageCount() const { return doc_->pages(); }

std::string PdfDocument::PageText(int index) const
{
    std::unique_ptr<poppler::page> page(doc_->create_page(index));
    if (!page)
        throw std::runtime_error("page " + std::to_string(index + 1) + " of " + path_ + " cannot be read");
    // The reading order of pdftotext: columns one after the other, not side by side.
    poppler::byte_array text =
        page->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout).to_utf8();
    return std::string(text.begin(), text.end());
}
