#include "engine/net/WebRequest.h"

#include "engine/net/WebAddress.h"
#include "engine/platform/FileSystem.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>
#include <utility>

namespace engine {

const char* WebResultName(WebResult result)
{
    switch (result) {
    case WebResult::Ok: return "ok";
    case WebResult::HttpError: return "http error";
    case WebResult::Refused: return "refused";
    case WebResult::TooLarge: return "too large";
    case WebResult::TimedOut: return "timed out";
    case WebResult::Stalled: return "stalled";
    case WebResult::Failed: return "failed";
    }
    return "failed";
}

namespace {

using Clock = std::chrono::steady_clock;

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

} // namespace

// What the callbacks of one transfer share.
struct Transfer {
    WebRequest& request;
    size_t received = 0;
    bool tooLarge = false;
    bool stalled = false;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
    Clock::time_point lastProgress = Clock::now();

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        const size_t bytes = size * count;
        if (bytes > transfer.request.options.maxBodyBytes - transfer.received) {
            transfer.tooLarge = true;
            return 0;
        }
        transfer.received += bytes;
        transfer.request.response.body.append(data, bytes);
        return bytes;
    }

    static int Progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up)
    {
        auto& transfer = *static_cast<Transfer*>(user);
        if (transfer.request.abort.load(std::memory_order_relaxed))
            return 1;
        const auto now = Clock::now();
        if (down != transfer.lastDown || up != transfer.lastUp) {
            transfer.lastDown = down;
            transfer.lastUp = up;
            transfer.lastProgress = now;
            return 0;
        }
        const std::chrono::duration<double> idle = now - transfer.lastProgress;
        if (idle.count() >= transfer.request.options.stallSeconds) {
            transfer.stalled = true;
            return 1;
        }
        return 0;
    }
};

WebRequest::WebRequest(Kind requestKind, std::string requestAddress, std::vector<FormPart> formParts,
    WebRequestOptions requestOptions)
    : kind(requestKind), address(std::move(requestAddress)), parts(std::move(formParts)), options(requestOptions)
{
    worker = std::make_unique<Worker>([this] { Run(); });
}

WebRequest::~WebRequest()
{
    abort.store(true);
    worker.reset();
}

std::unique_ptr<WebRequest> WebRequest::GetText(std::string address, WebRequestOptions options)
{
    return std::unique_ptr<WebRequest>(new WebRequest(Kind::Text, std::move(address), {}, options));
}

std::unique_ptr<WebRequest> WebRequest::GetBytes(std::string address, WebRequestOptions options)
{
    return std::unique_ptr<WebRequest>(new WebRequest(Kind::Bytes, std::move(address), {}, options));
}

std::unique_ptr<WebRequest> WebRequest::PostMultipart(std::string address, std::vector<FormPart> parts,
    WebRequestOptions options)
{
    return std::unique_ptr<WebRequest>(new WebRequest(Kind::Multipart, std::move(address), std::move(parts), options));
}

void WebRequest::Run()
{
    if (const std::string refusal = WebAddress::Refusal(address); !refusal.empty()) {
        response.result = WebResult::Refused;
        response.error = address + ": " + refusal;
        return;
    }
    InitCurlOnce();
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        response.error = address + ": no transfer could start";
        return;
    }
    CURL* handle = curl.get();
    Transfer transfer {*this};
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect goes only to https, whatever the first address was.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // An empty proxy turns off the environment's http_proxy and friends.
    curl_easy_setopt(handle, CURLOPT_PROXY, "");
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(handle, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, "Globetrail/" GLOBETRAIL_VERSION);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000.0));
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.timeoutSeconds * 1000.0));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    if (kind == Kind::Text || kind == Kind::Bytes)
        curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);

    std::unique_ptr<curl_mime, CurlDeleter> mime;
    if (kind == Kind::Multipart) {
        mime.reset(curl_mime_init(handle));
        for (const FormPart& part : parts) {
            curl_mimepart* field = curl_mime_addpart(mime.get());
            curl_mime_name(field, part.name.c_str());
            curl_mime_data(field, part.data.data(), part.data.size());
            if (!part.fileName.empty())
                curl_mime_filename(field, part.fileName.c_str());
            if (!part.contentType.empty())
                curl_mime_type(field, part.contentType.c_str());
        }
        curl_easy_setopt(handle, CURLOPT_MIMEPOST, mime.get());
    }

    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    const auto fail = [&](WebResult result, const std::string& why) {
        response.result = result;
        response.error = address + ": " + why;
        response.body.clear();
    };
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        fail(WebResult::TooLarge, "the answer is larger than " + std::to_string(options.maxBodyBytes) + " bytes");
    } else if (transfer.stalled) {
        fail(WebResult::Stalled, "nothing arrived for " + std::to_string(options.stallSeconds) + " s");
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        fail(WebResult::TimedOut, "no answer within " + std::to_string(options.timeoutSeconds) + " s");
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_TOO_MANY_REDIRECTS) {
        fail(WebResult::Refused, "a redirect went elsewhere than https (" + std::string(curl_easy_strerror(code)) + ")");
    } else if (code != CURLE_OK) {
        fail(WebResult::Failed, errorText[0] != '\0' ? errorText : curl_easy_strerror(code));
    } else if (response.status < 200 || response.status >= 300) {
        fail(WebResult::HttpError, "answered with status " + std::to_string(response.status));
    } else {
        response.result = WebResult::Ok;
        if (kind == Kind::Text)
            FileSystem::DropByteOrderMark(response.body);
    }
}

} // namespace engine
