#pragma once
#include "engine/SharedLibrary.h"

#include <unicode/unum.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

// ICU's number formatting opened at run time rather than linked: ICU's libraries (and its data library of
// about thirty megabytes) were loaded and relocated at every start of the app, although the first amount
// is formatted later, in the lobby. It is opened at the first amount instead. Only the calls the rupee
// format makes are looked up, under the names of the ICU version the program was built against.
class NumberFormatLibrary {
public:
    // The loader name of the ICU library the program was built against (e.g. "libicui18n.so.72").
    static const char* const kBuiltName;

    // The program's one copy, opened on first use and kept for the life of the process. Thread-safe;
    // check loaded() before use.
    static const NumberFormatLibrary& shared();

    // Opens the first of these names that loads; error() says why none did. The library stays loaded
    // when this goes: formats opened from it may outlive it.
    explicit NumberFormatLibrary(const std::vector<std::string>& names);
    NumberFormatLibrary(const NumberFormatLibrary&) = delete;
    NumberFormatLibrary& operator=(const NumberFormatLibrary&) = delete;

    bool loaded() const { return loaded_; }
    // Empty when loaded; otherwise which library could not be opened, and why.
    const std::string& error() const { return error_; }

    decltype(&unum_open) open = nullptr;
    decltype(&unum_close) close = nullptr;
    decltype(&unum_setAttribute) setAttribute = nullptr;
    decltype(&unum_formatDouble) formatDouble = nullptr;
    decltype(&u_strToUTF8) toUtf8 = nullptr;

private:
    bool lookUpAll();
    template <class Function>
    bool lookUp(const char* name, Function& into);

    SharedLibrary library_;
    bool loaded_ = false;
    std::string error_;
};
