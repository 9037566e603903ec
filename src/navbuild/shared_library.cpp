#include "navbuild/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <memory>

namespace cw::navbuild {

const SharedLibrary* SharedLibrary::open(const char* soname, std::string& problem) {
    // Opened once and kept for the rest of the run (one thread).
    static std::map<std::string, std::unique_ptr<SharedLibrary>> opened;
    auto& lib = opened[soname];
    if (!lib) {
        void* h = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            const char* why = dlerror();
            problem = std::string(soname) + " cannot be loaded (" + (why ? why : "not found") +
                      "); is its Debian package installed?";
            opened.erase(soname);
            return nullptr;
        }
        lib = std::make_unique<SharedLibrary>();
        lib->handle_ = h;
        lib->soname_ = soname;
    }
    return lib.get();
}

void* SharedLibrary::symbol(const char* name, std::string& problem) const {
    void* p = dlsym(handle_, name);
    if (!p) problem = soname_ + " has no " + name + "; it is older than this program needs.";
    return p;
}

}  // namespace cw::navbuild
