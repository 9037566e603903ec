/*
 * Maps certain errno values to critical error codes and passes them to one process-wide handler,
 * which prints to stderr by default. A scope object swaps in a handler that only records the code,
 * and restores the former one when it ends.
 */
#include "platform/dos_errors.h"

#include <cerrno>
#include <cstdio>

namespace cw::platform {
namespace {

// Indexed by code, so the order must match criticalCodeForErrno: EROFS gives 0, the
// write-protected text.
constexpr std::string_view kTexts[kCriticalErrorCodes] = {
    "write-protected diskette",
    "unknown unit",
    "device not ready",
    "unknown command",
    "data error (CRC)",
    "bad request structure length",
    "seek error",
    "unknown media type",
    "sector not found",
    "printer out of paper",
    "Printer or Disk Problem",
    "read fault",
    "general failure",
};

void printToStderr(int code) {
    std::string_view text = criticalErrorText(code);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

CriticalErrorHandler g_handler = printToStderr;

}  // namespace

std::string_view criticalErrorText(int code) {
    if (code < 0 || code >= kCriticalErrorCodes) return {};
    return kTexts[code];
}

int criticalCodeForErrno(int err, bool reading) {
    switch (err) {
        case EROFS: return 0;
        case ENODEV:
        case ENXIO:
        case ENOMEDIUM: return 2;
        case EBADMSG: return 4;
        case EMEDIUMTYPE: return 7;
        // EIO gives 11, "read fault", when reading and 12, "general failure", otherwise.
        case EIO: return reading ? 11 : 12;
        case EUCLEAN: return 12;
        default: return -1;
    }
}

CriticalErrorHandler setCriticalErrorHandler(CriticalErrorHandler handler) {
    CriticalErrorHandler old = g_handler;
    // Null reinstates the stderr printer, so raiseCriticalError can call g_handler without a
    // check.
    g_handler = handler ? handler : printToStderr;
    return old;
}

void raiseCriticalError(int code) { g_handler(code); }

bool checkCriticalErrno(int err, bool reading) {
    int code = criticalCodeForErrno(err, reading);
    if (code < 0) return false;
    raiseCriticalError(code);
    return true;
}

namespace {
int gQuietCode = -1;
void recordQuietly(int code) { gQuietCode = code; }
}  // namespace

CriticalErrorsAsFailures::CriticalErrorsAsFailures() : previous_(setCriticalErrorHandler(recordQuietly)) {
    // code() stays -1 until an error is raised; a later error overwrites an earlier one.
    gQuietCode = -1;
}
// Nested scopes must end in reverse order, or the wrong handler is left installed.
CriticalErrorsAsFailures::~CriticalErrorsAsFailures() { setCriticalErrorHandler(previous_); }
int CriticalErrorsAsFailures::code() const { return gQuietCode; }

}  // namespace cw::platform
