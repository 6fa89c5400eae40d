#include "word/server/SocketConnection.h"

#include <com/sun/star/io/IOException.hpp>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace css = com::sun::star;

namespace {

css::io::IOException Failure(const char* what, int error)
{
    const std::string text = std::string(what) + ": " + std::strerror(error);
    return css::io::IOException(rtl::OUString::createFromAscii(text.c_str()));
}

} // namespace

SocketConnection::SocketConnection(int fd, const std::string& description)
    : fd_(fd), description_(rtl::OUString::createFromAscii(description.c_str()))
{
}

// The descriptor is closed only here: close() merely shuts the socket down, so a read blocked in
// the bridge's reader thread returns and no other file can take over the number meanwhile.
SocketConnection::~SocketConnection() { ::close(fd_); }

sal_Int32 SocketConnection::read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count)
{
    if (count < 0)
        count = 0;
    bytes.realloc(count);
    sal_Int8* data = bytes.getArray();
    sal_Int32 got = 0;
    while (got < count) {
        const ssize_t n = ::recv(fd_, data + got, static_cast<size_t>(count - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure("reading from the office", errno);
        if (n == 0)
            break;
        got += static_cast<sal_Int32>(n);
    }
    if (got < count)
        bytes.realloc(got);
    return got;
}

void SocketConnection::write(const css::uno::Sequence<sal_Int8>& bytes)
{
    const sal_Int8* data = bytes.getConstArray();
    size_t done = 0;
    const size_t size = static_cast<size_t>(bytes.getLength());
    while (done < size) {
        // MSG_NOSIGNAL: an office that went away fails the write instead of ending this process.
        const ssize_t n = ::send(fd_, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Failure("writing to the office", n < 0 ? errno : EPIPE);
        done += static_cast<size_t>(n);
    }
}

void SocketConnection::flush() {}

void SocketConnection::close() { ::shutdown(fd_, SHUT_RDWR); }

rtl::OUString SocketConnection::getDescription() { return description_; }
