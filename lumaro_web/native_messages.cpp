// The words of the system's errors as the native programs print them. The module is built on
// emscripten's C library, whose strerror words some errors otherwise than the native one
// ("Symbolic link loop" for "Too many levels of symbolic links"); the link wraps strerror
// (-Wl,--wrap=strerror), and every call of it, the C library's own included, comes here first.
#include <algorithm>
#include <cerrno>
#include <iterator>

namespace {

struct errorWords {
  int error;
  const char* words;
};

// The errors whose words differ, with the native ones.
constexpr errorWords nativeWords[] = {
    {EIO, "Input/output error"},
    {ECHILD, "No child processes"},
    {ENOMEM, "Cannot allocate memory"},
    {EBUSY, "Device or resource busy"},
    {EXDEV, "Invalid cross-device link"},
    {EMFILE, "Too many open files"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {ESPIPE, "Illegal seek"},
    {EDOM, "Numerical argument out of domain"},
    {ERANGE, "Numerical result out of range"},
    {EDEADLK, "Resource deadlock avoided"},
    {ENAMETOOLONG, "File name too long"},
    {ELOOP, "Too many levels of symbolic links"},
    {ETIME, "Timer expired"},
    {EOVERFLOW, "Value too large for defined data type"},
    {EILSEQ, "Invalid or incomplete multibyte or wide character"},
    {EUSERS, "Too many users"},
    {ENOTSOCK, "Socket operation on non-socket"},
    {EMSGSIZE, "Message too long"},
    {EOPNOTSUPP, "Operation not supported"},
    {EADDRINUSE, "Address already in use"},
    {EADDRNOTAVAIL, "Cannot assign requested address"},
    {ENETUNREACH, "Network is unreachable"},
    {ENETRESET, "Network dropped connection on reset"},
    {ECONNABORTED, "Software caused connection abort"},
    {EISCONN, "Transport endpoint is already connected"},
    {ENOTCONN, "Transport endpoint is not connected"},
    {ESHUTDOWN, "Cannot send after transport endpoint shutdown"},
    {ETOOMANYREFS, "Too many references: cannot splice"},
    {ETIMEDOUT, "Connection timed out"},
    {EHOSTUNREACH, "No route to host"},
    {EINPROGRESS, "Operation now in progress"},
    {EDQUOT, "Disk quota exceeded"},
    {EOWNERDEAD, "Owner died"},
};

}  // namespace

extern "C" {
char* __real_strerror(int error);  // NOLINT(bugprone-reserved-identifier)

// NOLINTNEXTLINE(bugprone-reserved-identifier)
char* __wrap_strerror(int error) {
  const auto* found = std::find_if(std::begin(nativeWords), std::end(nativeWords),
                                   [error](const errorWords& each) { return each.error == error; });
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): strerror's own type
  return found != std::end(nativeWords) ? const_cast<char*>(found->words) : __real_strerror(error);
}
}
