// Libraries only a download or an unpacking needs (libcurl, libarchive)
// are opened then, not at every start: with what they bring along they
// are some forty shared objects, most of the start-up time of cirro and
// of the program.
#pragma once

#include <string>

namespace cw::navbuild {

class SharedLibrary {
public:
    // `soname` opened, or nullptr with the reason in `problem`.
    static const SharedLibrary* open(const char* soname, std::string& problem);

    // Sets `fn` to the entry point `name`; false with the reason.
    template <class Fn>
    bool entry(const char* name, Fn& fn, std::string& problem) const {
        void* p = symbol(name, problem);
        fn = reinterpret_cast<Fn>(p);
        return p != nullptr;
    }

private:
    void* symbol(const char* name, std::string& problem) const;
    void* handle_ = nullptr;
    std::string soname_;
};

}  // namespace cw::navbuild
