// Opening a library by its soname, and its functions by their names.
#include "export/shared_library.hpp"

#include <dlfcn.h>

void* library_open(const char* soname, std::string& why) {
    // RTLD_NOW: a library without a function it needs fails here, before
    // any output is begun, not in the middle of one.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        why = std::string("chybi knihovna ") + soname + (error != nullptr ? std::string(" (") + error + ")" : "");
    }
    return library;
}

void* library_function(void* library, const char* soname, const char* name, std::string& why) {
    dlerror();
    void* function = dlsym(library, name);
    if (function == nullptr) why = std::string("knihovna ") + soname + " nema funkci " + name;
    return function;
}
