#pragma once
// A UNO connection over a local socket that this process connected and checked itself, so the
// remote bridge talks to exactly the peer whose credentials were looked at. Takes ownership of
// the descriptor.
#include <com/sun/star/connection/XConnection.hpp>
#include <cppuhelper/implbase1.hxx>

#include <string>

class SocketConnection final : public cppu::WeakImplHelper1<com::sun::star::connection::XConnection> {
public:
    SocketConnection(int fd, const std::string& description);
    ~SocketConnection() override;

    sal_Int32 SAL_CALL read(com::sun::star::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override;
    void SAL_CALL write(const com::sun::star::uno::Sequence<sal_Int8>& bytes) override;
    void SAL_CALL flush() override;
    void SAL_CALL close() override;
    rtl::OUString SAL_CALL getDescription() override;

private:
    int fd_;
    rtl::OUString description_;
};
