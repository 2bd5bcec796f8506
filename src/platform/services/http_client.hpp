#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rt {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
    bool ok = false;    // a transfer completed with a 2xx status
    int status = 0;     // HTTP status, 0 when no answer arrived
    std::string body;   // the response body as received
    std::string error;  // what went wrong, empty when ok

    static HttpResult Success(std::string body, int status = 200) {
        return {true, status, std::move(body), ""};
    }
    static HttpResult Failure(std::string error, int status = 0, std::string body = "") {
        return {false, status, std::move(body), std::move(error)};
    }
};

// An HTTP client for GET requests. Contract, whatever the implementation: the
// callback runs exactly once, on the main thread, inside a frame (from
// Services::Pump, which the frame loop calls), and never inside Get itself.
class IHttpClient {
  public:
    using Callback = std::function<void(const HttpResult&)>;

    virtual ~IHttpClient() = default;
    virtual void Get(std::string_view url, const HttpHeaders& headers, Callback callback) = 0;
    // Runs the callbacks of every request answered since the last call.
    virtual void Pump() = 0;
};

// No network: remembers each request and leaves it waiting until a test (or
// the headless driver) answers it with Respond; the answer arrives at the next
// Pump.
class HeadlessHttpClient : public IHttpClient {
  public:
    struct Request {
        std::string url;
        HttpHeaders headers;
        bool answered = false;
    };
    using Observer = std::function<void(size_t index, const Request&)>;

    void Get(std::string_view url, const HttpHeaders& headers, Callback callback) override;
    void Pump() override;

    // Queues the answer to request `index`; false when there is no such
    // request or it was answered already.
    bool Respond(size_t index, HttpResult result);

    const std::vector<Request>& Requests() const { return requests_; }
    // Requests not answered yet (answers queued but not delivered count as answered).
    size_t PendingCount() const;
    // Called for each request as Get records it.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

  private:
    struct Delivery {
        Callback callback;
        HttpResult result;
    };

    std::vector<Request> requests_;
    std::vector<Callback> callbacks_;  // by request index; emptied once answered
    std::vector<Delivery> ready_;
    Observer observer_;
};

}  // namespace rt
