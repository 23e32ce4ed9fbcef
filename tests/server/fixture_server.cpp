// The tests' web server: binds 127.0.0.1 on a free port and prints "port N", serves a fixture folder,
// answers a path by its script when it has one, and records every request. Commands come on standard
// input, one a line, each answered with one line:
//   script PATH JSON   the answers of PATH, in order, the last one kept ("ok")
//   record             every request so far as one JSON array
//   clear              forgets the record and the scripts ("ok")
// An answer: {"times": 1, "status": 200, "body": "", "file": "", "size": 0, "delay_ms": 0,
// "stall_ms": 0, "redirect": "", "content_type": ""}. It stops when standard input closes or after
// --limit seconds (default 300).
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

namespace {

using nlohmann::json;

// When several fields are set, Respond gives file precedence over body, and stallMs over size,
// which in turn replaces any body.
struct Answer {
    int times = 1;
    int status = 200;
    std::string body;
    std::string file;
    size_t size = 0;
    int delayMs = 0;
    int stallMs = 0;
    std::string redirect;
    std::string contentType;
};

// Set by main at shutdown and polled by SleepMs, so that handlers still waiting in a delay finish
// early.
std::atomic<bool> stopping {false};
// Guards scripts and record, which the request handlers and the command loop both use. root needs
// no lock: it is written before the serving thread starts.
std::mutex lock;
std::map<std::string, std::deque<Answer>> scripts;
json record = json::array();
std::filesystem::path root;

Answer ReadAnswer(const json& entry)
{
    Answer answer;
    answer.times = entry.value("times", 1);
    // A redirect without a status becomes 302; an explicit status wins, so a redirect with
    // "status": 301 answers 301.
    answer.status = entry.value("status", entry.contains("redirect") ? 302 : 200);
    answer.body = entry.value("body", "");
    answer.file = entry.value("file", "");
    answer.size = entry.value("size", size_t {0});
    answer.delayMs = entry.value("delay_ms", 0);
    answer.stallMs = entry.value("stall_ms", 0);
    answer.redirect = entry.value("redirect", "");
    answer.contentType = entry.value("content_type", "");
    return answer;
}

// The next scripted answer of path, if it has a script; the last one stays for every later request.
std::optional<Answer> NextAnswer(const std::string& path)
{
    const std::lock_guard guard(lock);
    const auto found = scripts.find(path);
    if (found == scripts.end() || found->second.empty())
        return std::nullopt;
    std::deque<Answer>& answers = found->second;
    Answer answer = answers.front();
    // The copy above is taken before the count drops, so an entry is served at least once, even
    // with times 0. With A at times 2 followed by B, the first request leaves A at 1, the second
    // removes it, and from the third on B is served without counting down.
    if (answers.size() > 1 && --answers.front().times <= 0)
        answers.pop_front();
    return answer;
}

void Record(const httplib::Request& request)
{
    json entry {{"method", request.method}, {"path", request.path}};
    json headers = json::object();
    for (const auto& [name, value] : request.headers)
        headers[name] = value;
    entry["headers"] = headers;
    json query = json::object();
    for (const auto& [name, value] : request.params)
        query[name] = value;
    entry["query"] = query;
    json parts = json::array();
    for (const auto& [name, part] : request.files)
        parts.push_back({{"name", name}, {"filename", part.filename}, {"content_type", part.content_type},
            {"content", part.content}});
    entry["parts"] = parts;
    // A multipart request has its content under "parts", so "body" is written only when there are
    // none.
    if (request.files.empty())
        entry["body"] = request.body;
    // The entry is built before the lock is taken, which keeps the locked stretch down to the
    // append.
    const std::lock_guard guard(lock);
    record.push_back(entry);
}

std::optional<std::string> ReadFixture(const std::string& relative)
{
    // Without --root no file is served. Any ".." refuses the name, even inside one such as "a..b";
    // Respond turns the empty result into a 404.
    if (root.empty() || relative.find("..") != std::string::npos)
        return std::nullopt;
    std::ifstream in(root / relative, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The comparison is case-sensitive: "a.png" is image/png, but "a.PNG" falls through to the general
// type.
std::string TypeOf(const std::string& name)
{
    const std::string extension = std::filesystem::path(name).extension().string();
    if (extension == ".json")
        return "application/json";
    if (extension == ".png")
        return "image/png";
    if (extension == ".jpg")
        return "image/jpeg";
    if (extension == ".webm")
        return "video/webm";
    return "application/octet-stream";
}

// Sleeps in slices of 5 ms to notice stopping soon after it is set. Zero or less returns at once.
void SleepMs(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping.load() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// The delay comes first, so it holds back the status and headers as well; a stall comes after the
// first byte of the body.
void Respond(const Answer& answer, httplib::Response& response)
{
    SleepMs(answer.delayMs);
    response.status = answer.status;
    if (!answer.redirect.empty())
        response.set_header("Location", answer.redirect);
    std::string body = answer.body;
    std::string type = answer.contentType;
    if (!answer.file.empty()) {
        const auto bytes = ReadFixture(answer.file);
        if (!bytes) {
            response.status = 404;
            return;
        }
        body = *bytes;
        if (type.empty())
            type = TypeOf(answer.file);
    }
    if (type.empty())
        type = "application/octet-stream";
    if (answer.stallMs > 0) {
        // The headers and the first bytes go out, then nothing for a while, then the rest.
        response.set_chunked_content_provider(type, [body, stall = answer.stallMs](size_t, httplib::DataSink& sink) {
            // An empty body still sends one space, so that something goes out before the stall.
            // "abc" goes out as "a", then the pause, then "bc".
            const std::string first = body.empty() ? std::string(" ") : body.substr(0, 1);
            if (!sink.write(first.data(), first.size()))
                return false;
            SleepMs(stall);
            if (body.size() > 1 && !sink.write(body.data() + 1, body.size() - 1))
                return false;
            sink.done();
            return true;
        });
        return;
    }
    if (answer.size > 0) {
        // The library calls this again until size bytes are sent, so a large body never has to be
        // held in memory. A size of 150000 goes out as 65536, 65536 and 18928 bytes.
        response.set_content_provider(answer.size, type, [](size_t offset, size_t length, httplib::DataSink& sink) {
            static const std::string block(64 * 1024, 'x');
            (void)offset;
            return sink.write(block.data(), std::min(length, block.size()));
        });
        return;
    }
    response.set_content(body, type);
}

void Handle(const httplib::Request& request, httplib::Response& response)
{
    // Recorded before the answer, so a request shows up in the record even while its reply is
    // delayed or if the client gives up.
    Record(request);
    if (const auto answer = NextAnswer(request.path)) {
        Respond(*answer, response);
        return;
    }
    Answer fromFolder;
    // Drops the leading slash: "/img/a.png" reads "img/a.png" under root. A bare "/" leaves the
    // name empty and gets a 200 with no content.
    fromFolder.file = request.path.substr(1);
    Respond(fromFolder, response);
}

std::string Command(const std::string& line)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    if (verb == "script") {
        // The path ends at the first white space, and the rest of the line is the JSON.
        std::string path;
        in >> path;
        std::string rest;
        std::getline(in, rest);
        // With exceptions off, bad JSON comes back as a discarded value and the caller gets an
        // error line.
        const json answers = json::parse(rest, nullptr, false);
        if (answers.is_discarded() || !answers.is_array())
            return "error: the script is no JSON array";
        std::deque<Answer> list;
        for (const json& entry : answers)
            list.push_back(ReadAnswer(entry));
        const std::lock_guard guard(lock);
        // Replaces the whole script of the path, so its answers start again from the first. An
        // empty array counts as no script, and the path goes back to the folder.
        scripts[path] = std::move(list);
        return "ok";
    }
    if (verb == "record") {
        const std::lock_guard guard(lock);
        // No indentation keeps the reply on one line, as the protocol needs. Bytes that aren't
        // valid UTF-8, such as an uploaded image's, are replaced, where the default would throw.
        return record.dump(-1, ' ', false, json::error_handler_t::replace);
    }
    if (verb == "clear") {
        const std::lock_guard guard(lock);
        record = json::array();
        scripts.clear();
        return "ok";
    }
    return "error: unknown command";
}

} // namespace

int main(int argc, char** argv)
{
    int limitSeconds = 300;
    // Options are read in pairs; a last one without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--root")
            root = argv[i + 1];
        else if (name == "--limit")
            limitSeconds = std::atoi(argv[i + 1]);
    }
    httplib::Server server;
    server.Get(".*", Handle);
    server.Post(".*", Handle);
    server.Put(".*", Handle);
    server.Delete(".*", Handle);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        std::cerr << "fixture_server: no port on 127.0.0.1\n";
        return 1;
    }
    std::thread serving([&] { server.listen_after_bind(); });
    // The main thread may be blocked reading standard input, so the limit ends the process
    // directly, without unwinding or joining.
    std::thread limit([limitSeconds] {
        std::this_thread::sleep_for(std::chrono::seconds(limitSeconds));
        std::cerr << "fixture_server: time limit reached\n";
        std::_Exit(0);
    });
    limit.detach();
    // std::endl flushes, so a parent reading through a pipe gets the port, and later each reply,
    // without delay.
    std::cout << "port " << port << std::endl;
    std::string line;
    while (std::getline(std::cin, line))
        std::cout << Command(line) << std::endl;
    // Set before stop() and join(), so that a handler in a long delay doesn't hold up the exit.
    stopping.store(true);
    server.stop();
    serving.join();
    return 0;
}
