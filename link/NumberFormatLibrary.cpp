#include "link/NumberFormatLibrary.h"

#ifndef RUMMY_ICU_I18N_SONAME
#define RUMMY_ICU_I18N_SONAME "libicui18n.so"
#endif

// ICU's headers rename every call after the version (unum_open becomes unum_open_72); the names looked up
// are those the headers give, so they match the library the program was built against.
#define RUMMY_ICU_QUOTE(name) #name
#define RUMMY_ICU_NAME(name) RUMMY_ICU_QUOTE(name)

const char* const NumberFormatLibrary::kBuiltName = RUMMY_ICU_I18N_SONAME;

const NumberFormatLibrary& NumberFormatLibrary::shared() {
    static const NumberFormatLibrary library({kBuiltName});
    return library;
}

NumberFormatLibrary::NumberFormatLibrary(const std::vector<std::string>& names) : library_(names) {
    if (!library_.opened()) {
        error_ = "ICU could not be loaded (" + library_.reasons() +
                 "); install the ICU package the app was built with (" + kBuiltName + ")";
        return;
    }
    loaded_ = lookUpAll();
}

template <class Function>
bool NumberFormatLibrary::lookUp(const char* name, Function& into) {
    // Looked up in the library and the libraries it loaded (u_strToUTF8 is in ICU's common library).
    if (!library_.lookUp(name, into))
        error_ = std::string("the loaded ICU has no ") + name + " (not the version this app was built with)";
    return into != nullptr;
}

bool NumberFormatLibrary::lookUpAll() {
    return lookUp(RUMMY_ICU_NAME(unum_open), open) && lookUp(RUMMY_ICU_NAME(unum_close), close) &&
           lookUp(RUMMY_ICU_NAME(unum_setAttribute), setAttribute) &&
           lookUp(RUMMY_ICU_NAME(unum_formatDouble), formatDouble) && lookUp(RUMMY_ICU_NAME(u_strToUTF8), toUtf8);
}
