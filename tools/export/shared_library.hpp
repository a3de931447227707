// The workbook's and the IOF XML's libraries are opened only when one of
// those outputs is asked for: a run that writes CSV, HTML or JSON does not
// map them, nor what they bring (zip, crypto, ICU), and keeps its memory to
// the race's.
#pragma once

#include <string>
#include <type_traits>

// The library of that soname, opened for the rest of the run; nullptr, with
// why set, when it is not on this machine.
void* library_open(const char* soname, std::string& why);

// A function of an open library; nullptr, with why set, when it has none of
// that name.
void* library_function(void* library, const char* soname, const char* name, std::string& why);

// A table of a library's functions is a struct of pointers, one per name of
// its list, with each() handing every name and its pointer to a binder:
//   #define MY_FUNCTIONS(F) F(open_thing) F(close_thing)
//   struct MyLibrary {
//       MY_FUNCTIONS(LAPO_LIBRARY_SLOT)
//       template <typename Bind> void each(Bind&& bind) { MY_FUNCTIONS(LAPO_LIBRARY_EACH) }
//   };
#define LAPO_LIBRARY_SLOT(name) decltype(&::name) name = nullptr;
#define LAPO_LIBRARY_EACH(name) bind(#name, name);

// The table, its library opened and every function looked up on the first
// call; nullptr, with why set, when the library or one of them is missing
// (and the next call tries again).
template <typename Functions>
const Functions* library_functions(const char* soname, std::string& why) {
    static Functions functions;
    static bool loaded = false;
    if (loaded) return &functions;
    void* library = library_open(soname, why);
    if (library == nullptr) return nullptr;
    bool found_all = true;
    functions.each([&](const char* name, auto& slot) {
        if (!found_all) return;
        void* function = library_function(library, soname, name, why);
        if (function == nullptr) {
            found_all = false;
            return;
        }
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(function);
    });
    loaded = found_all;
    return loaded ? &functions : nullptr;
}
