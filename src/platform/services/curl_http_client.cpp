#include "platform/services/curl_http_client.hpp"

#include "platform/services/curl_library.hpp"

#include <utility>

namespace rt {
namespace {

struct Body {
    std::string text;
    size_t cap = 0;
    bool overCap = false;
};

size_t CollectBody(char* data, size_t size, size_t count, void* user) {
    auto& body = *static_cast<Body*>(user);
    const size_t n = size * count;
    if (n > body.cap - body.text.size()) {
        // Taking less than offered makes curl abort the transfer.
        body.overCap = true;
        return 0;
    }
    body.text.append(data, n);
    return n;
}

// Lets the destructor abort a transfer instead of waiting out its time-out.
int AbortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpOptions options) : options_(std::move(options)) {}

CurlHttpClient::~CurlHttpClient() {
    shared_->stopping = true;
    for (Worker& w : workers_) {
        if (w.thread.joinable()) w.thread.join();
    }
}

HttpResult CurlHttpClient::Transfer(const CurlLibrary& api, const std::string& url,
                                    const HttpHeaders& headers, const CurlHttpOptions& options,
                                    const std::atomic<bool>& stopping) {
    CURL* curl = api.easyInit();
    if (curl == nullptr) return HttpResult::Failure("cannot start a transfer");

    Body collected;
    collected.cap = options.maxBodyBytes;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist* headerList = nullptr;
    for (const auto& [name, value] : headers)
        headerList = api.slistAppend(headerList, (name + ": " + value).c_str());

    api.easySetopt(curl, CURLOPT_URL, url.c_str());
    api.easySetopt(curl, CURLOPT_HTTPGET, 1L);
    api.easySetopt(curl, CURLOPT_HTTPHEADER, headerList);
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, &CollectBody);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &collected);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    api.easySetopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) api.easySetopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, options.timeoutMs);
    // Worker threads must not take signals for DNS time-outs.
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, &AbortWhenStopping);
    api.easySetopt(curl, CURLOPT_XFERINFODATA, &stopping);

    const CURLcode code = api.easyPerform(curl);
    long status = 0;
    api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api.slistFreeAll(headerList);
    api.easyCleanup(curl);

    std::string body = std::move(collected.text);
    if (collected.overCap)
        return HttpResult::Failure(
            "the answer is over " + std::to_string(options.maxBodyBytes) + " bytes",
            static_cast<int>(status));
    if (code != CURLE_OK) {
        std::string error = errorText[0] != '\0' ? errorText : api.easyStrerror(code);
        return HttpResult::Failure(std::move(error), static_cast<int>(status), std::move(body));
    }
    if (status < 200 || status >= 300)
        return HttpResult::Failure("HTTP status " + std::to_string(status),
                                   static_cast<int>(status), std::move(body));
    return HttpResult::Success(std::move(body), static_cast<int>(status));
}

void CurlHttpClient::Get(std::string_view url, const HttpHeaders& headers, Callback callback) {
    ReapFinishedWorkers();
    ++pending_;
    std::string why;
    const CurlLibrary* api = CurlLibrary::Load(options_.library, &why);
    if (api == nullptr) {
        // Answered at the next pump, as a transfer would be.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->ready.push_back({std::move(callback), HttpResult::Failure(std::move(why))});
        return;
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([shared = shared_, done, api, target = std::string(url), headers,
                        options = options_, callback = std::move(callback)]() mutable {
        HttpResult result = Transfer(*api, target, headers, options, shared->stopping);
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->ready.push_back({std::move(callback), std::move(result)});
        }
        *done = true;
    });
    workers_.push_back({std::move(thread), std::move(done)});
}

void CurlHttpClient::Pump() {
    std::vector<Delivery> batch;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        batch.swap(shared_->ready);
    }
    pending_ -= batch.size();
    // Outside the lock: a callback may well start another request.
    for (Delivery& d : batch) {
        if (d.callback) d.callback(d.result);
    }
    ReapFinishedWorkers();
}

size_t CurlHttpClient::PendingCount() const {
    return pending_;
}

void CurlHttpClient::ReapFinishedWorkers() {
    for (size_t i = 0; i < workers_.size();) {
        if (workers_[i].done->load()) {
            workers_[i].thread.join();
            workers_[i] = std::move(workers_.back());
            workers_.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace rt
