// Critical disk and device errors. A failing device (write-protected or
// missing medium, I/O error) is not an ordinary failure the caller reports:
// it raises the critical-error handler, which the shell installs to show the
// problem, shut down and restart. Ordinary failures (missing file, no
// permission, full disk) stay plain failures for the caller to report.
//
// errno -> critical-error code:
//   EROFS                      0  "write-protected diskette"
//   ENODEV, ENXIO, ENOMEDIUM   2  "device not ready"
//   EBADMSG (checksum failed)  4  "data error (CRC)"
//   EMEDIUMTYPE                7  "unknown media type"
//   EIO while reading         11  "read fault"
//   EIO otherwise, EUCLEAN    12  "general failure"
// Everything else (ENOENT, EACCES, EPERM, EISDIR, ENOSPC, EDQUOT, EFBIG, ...)
// is not critical. A full disk in particular is never critical: it shows as
// a short write.
#pragma once

#include <string_view>

namespace cw::platform {

inline constexpr int kCriticalErrorCodes = 13;

using CriticalErrorHandler = void (*)(int code);

// The text shown for code 0-12; empty for any other code.
std::string_view criticalErrorText(int code);

// The critical code for an errno, or -1 when the failure is ordinary.
int criticalCodeForErrno(int err, bool reading);

// Installs the handler (nullptr puts back the default, which prints the
// text on stderr); returns the previous one so it can be restored.
CriticalErrorHandler setCriticalErrorHandler(CriticalErrorHandler handler);

// Calls the installed handler with `code`.
void raiseCriticalError(int code);

// For a failed file operation: raises the handler and returns true when
// `err` is a critical error, returns false for an ordinary failure. The
// caller returns its own failure value either way.
bool checkCriticalErrno(int err, bool reading);

// While one of these lives, a critical error is only a failure of the
// operation that met it (start-up writes that may fail quietly); the
// handler that was installed comes back when it goes. Not nestable.
class CriticalErrorsAsFailures {
public:
    CriticalErrorsAsFailures();
    ~CriticalErrorsAsFailures();
    CriticalErrorsAsFailures(const CriticalErrorsAsFailures&) = delete;
    CriticalErrorsAsFailures& operator=(const CriticalErrorsAsFailures&) = delete;
    // The last critical code met meanwhile, or -1.
    int code() const;

private:
    CriticalErrorHandler previous_;
};

}  // namespace cw::platform
