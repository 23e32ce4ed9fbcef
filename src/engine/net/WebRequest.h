#pragma once

#include "engine/platform/Worker.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WebRequestOptions {
    // The whole transfer, connection included.
    double timeoutSeconds = 30.0;
    // No byte arriving (or leaving) for this long ends the transfer.
    double stallSeconds = 10.0;
    // Counted as bytes arrive; the transfer stops past it.
    size_t maxBodyBytes = 8u * 1024u * 1024u;
};

enum class WebResult {
    Ok,          // a 2xx answer, body whole
    HttpError,   // an answer with another status
    Refused,     // the address (or a redirect's) is not allowed
    TooLarge,    // the body went past the cap
    TimedOut,
    Stalled,
    Failed,      // no connection, a broken transfer, a bad certificate
};

const char* WebResultName(WebResult result);

struct WebResponse {
    WebResult result = WebResult::Failed;
    long status = 0;
    std::string body;
    // For the log: what went wrong, with the address.
    std::string error;

    bool Ok() const { return result == WebResult::Ok; }
    std::vector<std::uint8_t> Bytes() const { return {body.begin(), body.end()}; }
};

struct FormPart {
    std::string name;
    std::string data;
    // A file part when not empty.
    std::string fileName;
    std::string contentType;
};

// One web request on a worker thread of its own. The game looks at IsDone between frames (a sequence
// waits with wait::Until) and then reads Response; nothing runs on the game's thread meanwhile. Only
// https goes out, plain http only to this machine, redirects only to https, and no proxy or other
// setting comes from the environment. Dropping the request aborts the transfer.
class WebRequest {
public:
    static std::unique_ptr<WebRequest> GetText(std::string address, WebRequestOptions options = {});
    static std::unique_ptr<WebRequest> GetBytes(std::string address, WebRequestOptions options = {});
    static std::unique_ptr<WebRequest> PostMultipart(std::string address, std::vector<FormPart> parts,
        WebRequestOptions options = {});

    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& Address() const { return address; }
    bool IsDone() const { return worker->IsDone(); }
    void Wait() { worker->Wait(); }
    // Valid once IsDone.
    const WebResponse& Response() const { return response; }

private:
    enum class Kind { Text, Bytes, Multipart };
    WebRequest(Kind kind, std::string address, std::vector<FormPart> parts, WebRequestOptions options);
    void Run();

    friend struct Transfer;
    Kind kind;
    std::string address;
    std::vector<FormPart> parts;
    WebRequestOptions options;
    WebResponse response;
    std::atomic<bool> abort {false};
    std::unique_ptr<Worker> worker;
};

} // namespace engine
