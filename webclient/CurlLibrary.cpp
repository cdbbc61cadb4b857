/*
 * Opens libcurl at run time and fills the function pointers through which it is called.
 * Construction runs in a fixed order: open the library, look up the calls, then run
 * curl_global_init. A step that fails puts its reason in error_ and returns early, so loaded_
 * turns true only after all three succeed.
 */
#include "webclient/CurlLibrary.h"

namespace webclient {

#ifndef RUMMY_CURL_SONAME
#define RUMMY_CURL_SONAME "libcurl.so.4"
#endif

const char* const CurlLibrary::kBuiltName = RUMMY_CURL_SONAME;

// A failed load is kept too: later calls get the same object and its error(), with no second
// attempt.
const CurlLibrary& CurlLibrary::shared() {
    // The build's own name first, then the plain name an Android build packs into the app.
    static const CurlLibrary library({kBuiltName, "libcurl.so"});
    return library;
}

CurlLibrary::CurlLibrary(const std::vector<std::string>& names) : library_(names) {
    if (!library_.opened()) {
        error_ = "libcurl could not be loaded (" + library_.reasons() +
                 "); install the libcurl package the app was built with (" + kBuiltName + ")";
        return;
    }
    // lookUp has already set error_. Some pointers may be filled by now, so a non-null pointer
    // does not prove the library usable; loaded() does.
    if (!lookUpAll()) return;
    CURLcode (*globalInit)(long) = nullptr;
    if (!lookUp("curl_global_init", globalInit)) return;
    // Counted by libcurl itself, so a second library object (or a program linking libcurl too) is fine.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        error_ = std::string("libcurl (") + kBuiltName + ") failed to start";
        return;
    }
    loaded_ = true;
}

template <class Function>
bool CurlLibrary::lookUp(const char* name, Function& into) {
    if (!library_.lookUp(name, into))
        error_ = std::string("the loaded libcurl has no ") + name + " (too old for this app)";
    return into != nullptr;
}

bool CurlLibrary::lookUpAll() {
    // The && chain stops at the first missing name: without curl_multi_poll, error_ names that
    // call, and easyInit and those after it stay null.
    return lookUp("curl_multi_init", multiInit) && lookUp("curl_multi_cleanup", multiCleanup) &&
           lookUp("curl_multi_add_handle", multiAddHandle) && lookUp("curl_multi_remove_handle", multiRemoveHandle) &&
           lookUp("curl_multi_perform", multiPerform) && lookUp("curl_multi_info_read", multiInfoRead) &&
           lookUp("curl_multi_poll", multiPoll) && lookUp("curl_easy_init", easyInit) &&
           lookUp("curl_easy_cleanup", easyCleanup) && lookUp("curl_easy_reset", easyReset) &&
           lookUp("curl_easy_setopt", easySetopt) && lookUp("curl_easy_getinfo", easyGetinfo) &&
           lookUp("curl_easy_strerror", easyStrerror) && lookUp("curl_mime_init", mimeInit) &&
           lookUp("curl_mime_addpart", mimeAddpart) && lookUp("curl_mime_name", mimeName) &&
           lookUp("curl_mime_data", mimeData) && lookUp("curl_mime_filename", mimeFilename) &&
           lookUp("curl_mime_type", mimeType) && lookUp("curl_mime_free", mimeFree) &&
           lookUp("curl_slist_append", slistAppend) && lookUp("curl_slist_free_all", slistFreeAll);
}

}  // namespace webclient
