#include "engine/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        // RTLD_LOCAL: its symbols stay out of the lookups of everything loaded after it.
        handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_) return;
        const char* why = dlerror();
        reasons_ += reasons_.empty() ? "" : "; ";
        reasons_ += why ? why : name + ": cannot be opened";
    }
}

void* SharedLibrary::find(const char* symbol) const { return handle_ ? dlsym(handle_, symbol) : nullptr; }
