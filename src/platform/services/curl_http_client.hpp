#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/http_client.hpp"

namespace rt {

struct CurlHttpOptions {
    // A transfer still running after this long fails with curl's error text, so
    // no caller waits forever on a server that never answers.
    long timeoutMs = 15000;
    // Extra certificate authority bundle (PEM) to trust instead of the system's;
    // empty: the system store. Verification of peer and host stays on either way.
    std::string caFile;
    // An answer longer than this fails as soon as it passes the mark instead of
    // being held in memory whole; a time answer is a few hundred bytes.
    size_t maxBodyBytes = 64 * 1024;
    // The HTTP library, opened at the first request (not at start-up); when it
    // cannot be loaded each request fails with the reason.
    std::string library = "libcurl.so.4";
};

struct CurlLibrary;

// The desktop's HTTP client: each GET runs on its own worker thread; the answer
// waits in a queue until the main thread's Pump hands it to the callback. A
// transfer is a success only when it completed with a 2xx status.
class CurlHttpClient : public IHttpClient {
  public:
    explicit CurlHttpClient(CurlHttpOptions options = {});
    // Aborts the transfers still running and joins their threads; their
    // callbacks never run.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(std::string_view url, const HttpHeaders& headers, Callback callback) override;
    void Pump() override;

    // Requests whose callback has not run yet.
    size_t PendingCount() const;
    const CurlHttpOptions& options() const { return options_; }

  private:
    struct Delivery {
        Callback callback;
        HttpResult result;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Shared with the worker threads; only the queue crosses threads.
    struct Shared {
        std::mutex mutex;
        std::vector<Delivery> ready;
        std::atomic<bool> stopping{false};
    };

    static HttpResult Transfer(const CurlLibrary& curl, const std::string& url,
                               const HttpHeaders& headers, const CurlHttpOptions& options,
                               const std::atomic<bool>& stopping);
    void ReapFinishedWorkers();

    CurlHttpOptions options_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::vector<Worker> workers_;  // main thread only
    size_t pending_ = 0;           // main thread only
};

}  // namespace rt
