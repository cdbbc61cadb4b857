#pragma once
#include "engine/SharedLibrary.h"

#include <curl/curl.h>

#include <string>
#include <vector>

namespace webclient {

// libcurl opened at run time rather than linked: with its TLS, LDAP, Kerberos, SSH and compression
// libraries it is about thirty shared objects, which every start of the app loaded and relocated before
// the first picture although the first request comes later. It is opened (and started with
// curl_global_init) at the first request instead. Only the calls CurlHttp makes are looked up.
class CurlLibrary {
public:
    // The loader name of the libcurl the program was built against (e.g. "libcurl.so.4").
    static const char* const kBuiltName;

    // The program's one copy, opened on first use and kept for the life of the process (transfers and
    // TLS state point into it). Thread-safe; check loaded() before use.
    static const CurlLibrary& shared();

    // Opens the first of these names that loads; error() says why none did.
    // The library stays loaded when this goes: the TLS library under it registers exit handlers that
    // would point into unmapped code.
    explicit CurlLibrary(const std::vector<std::string>& names);
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;

    bool loaded() const { return loaded_; }
    // Empty when loaded; otherwise which library could not be opened or started, and why.
    const std::string& error() const { return error_; }

    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    void (*easyReset)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
    curl_mime* (*mimeInit)(CURL*) = nullptr;
    curl_mimepart* (*mimeAddpart)(curl_mime*) = nullptr;
    CURLcode (*mimeName)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mimeData)(curl_mimepart*, const char*, size_t) = nullptr;
    CURLcode (*mimeFilename)(curl_mimepart*, const char*) = nullptr;
    CURLcode (*mimeType)(curl_mimepart*, const char*) = nullptr;
    void (*mimeFree)(curl_mime*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;

private:
    bool lookUpAll();
    template <class Function>
    bool lookUp(const char* name, Function& into);

    SharedLibrary library_;
    bool loaded_ = false;
    std::string error_;
};

}  // namespace webclient
