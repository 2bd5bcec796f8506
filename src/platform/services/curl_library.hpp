#pragma once

#include <string>

#include <curl/curl.h>

namespace rt {

// The few calls of libcurl the HTTP client makes, found in the library when the
// first request needs them: a start that asks nothing of the network maps none
// of the HTTP and TLS stack (libcurl and the dozens of libraries behind it).
struct CurlLibrary {
    CURLcode (*globalInit)(long flags) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL* curl, CURLoption option, ...) = nullptr;
    CURLcode (*easyPerform)(CURL* curl) = nullptr;
    CURLcode (*easyGetinfo)(CURL* curl, CURLINFO info, ...) = nullptr;
    void (*easyCleanup)(CURL* curl) = nullptr;
    const char* (*easyStrerror)(CURLcode code) = nullptr;
    curl_slist* (*slistAppend)(curl_slist* list, const char* text) = nullptr;
    void (*slistFreeAll)(curl_slist* list) = nullptr;

    // The library by file name (dlopen's search), loaded and set up once per
    // process and name, from any thread; null with the reason when it is missing
    // or lacks a call (logged once).
    static const CurlLibrary* Load(const std::string& name, std::string* why);
};

}  // namespace rt
