#include "shell/user_name.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/files.h"

namespace cw::shell {
namespace {

std::string accountName() {
    const passwd* pw = ::getpwuid(::getuid());
    if (!pw) return {};
    // The full name is the first comma-separated field of the GECOS entry.
    std::string gecos = pw->pw_gecos ? pw->pw_gecos : "";
    std::string full = gecos.substr(0, gecos.find(','));
    if (!cleanUserName(full).empty()) return full;
    return pw->pw_name ? pw->pw_name : "";
}

}  // namespace

std::string cleanUserName(std::string_view name) {
    std::string out;
    for (char c : name)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) out.push_back(c);
    // Leading and trailing blanks carry nothing on a printed form.
    size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    out = out.substr(first, kUserNameMax);
    out.erase(out.find_last_not_of(' ') + 1);
    return out;
}

const std::string& loadUserName(session::Session& session) {
    std::string& stored = session.userName();
    auto bytes = platform::readWholeFile(session.folder() / kUserNameFile);
    if (bytes) {
        std::string text(bytes->begin(), bytes->end());
        stored = cleanUserName(text.substr(0, text.find_first_of("\r\n")));
    } else {
        stored = cleanUserName(accountName());
    }
    return stored;
}

bool saveUserName(session::Session& session, std::string_view name) {
    std::string& stored = session.userName();
    stored = cleanUserName(name);
    return platform::writeFileAtomically(session.folder() / kUserNameFile, stored + "\n");
}

}  // namespace cw::shell
