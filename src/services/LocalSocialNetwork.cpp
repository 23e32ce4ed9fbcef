/*
 * Turns social network calls into web requests below one base address and answers them through
 * callbacks run from Update. Send queues a request with its handler, Later queues a step that
 * needs no request, and Update hands out whatever has finished, so a caller never gets its answer
 * inside its own call. Login depends on a successful Init, and app events go straight to the log
 * without the network.
 */
#include "services/LocalSocialNetwork.h"

#include "engine/base/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/net/WebAddress.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace game {

namespace {

engine::WebRequestOptions Options()
{
    engine::WebRequestOptions options;
    options.timeoutSeconds = 20.0;
    options.stallSeconds = 10.0;
    options.maxBodyBytes = 2u * 1024u * 1024u;
    return options;
}

struct LoginAnswer {
    std::string user_id;
};

} // namespace

LocalSocialNetwork::LocalSocialNetwork(std::string address) : base(std::move(address)), events(LogFileName)
{
    // "host//" becomes "host", so that joining a path such as "/init" gives exactly one slash.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
}

void LocalSocialNetwork::Init(InitDelegate onInit, VisibilityDelegate onVisibility)
{
    // Stored even without an address; LogInWithReadPermissions uses it to hide and show the game
    // around the login.
    visibility = std::move(onVisibility);
    if (base.empty()) {
        Later(std::move(onInit));
        return;
    }
    Send("/init", [this, onInit = std::move(onInit)](const engine::WebResponse& response) {
        initialized = response.Ok();
        onInit();
    });
}

void LocalSocialNetwork::ActivateApp() { events.Append("activate_app"); }

void LocalSocialNetwork::LogInWithReadPermissions(const std::vector<std::string>& permissions, AuthDelegate onAuth)
{
    // Without an initialised service the login still answers, one Update later, and IsLoggedIn
    // keeps its value.
    if (!initialized) {
        Later(std::move(onAuth));
        return;
    }
    // Each permission is encoded by itself and the commas stay plain, so two permissions "a" and
    // "b" give "a,b".
    std::string list;
    for (const std::string& permission : permissions)
        list += (list.empty() ? "" : ",") + engine::WebAddress::EncodeSegment(permission);
    // The network's login screen covers the game until its answer.
    if (visibility)
        visibility(false);
    Send("/login?permissions=" + list, [this, onAuth = std::move(onAuth)](const engine::WebResponse& response) {
        const auto answer = response.Ok()
            ? engine::JsonFields::Parse<LoginAnswer>(response.body, "social login answer", "login",
                  [](const engine::JsonFields& fields, LoginAnswer& read) { fields.Read("user_id", read.user_id); })
            : std::nullopt;
        // A failed request, an unreadable answer and an empty user_id all count as not logged in.
        loggedIn = answer && !answer->user_id.empty();
        if (visibility)
            visibility(true);
        onAuth();
    });
}

void LocalSocialNetwork::GraphGet(std::string_view path, GraphDelegate onAnswer)
{
    Send(path, [onAnswer = std::move(onAnswer)](const engine::WebResponse& response) {
        GraphResult result;
        if (!response.Ok()) {
            result.error = response.error;
            onAnswer(result);
            return;
        }
        result.rawResult = response.body;
        // With exceptions off, a malformed body gives a discarded value that is no object: fields
        // stays empty while rawResult still holds the text.
        const nlohmann::json document = nlohmann::json::parse(response.body, nullptr, false);
        if (document.is_object()) {
            for (const auto& [key, value] : document.items()) {
                // Numbers, booleans and nested objects are left out of fields; callers find them
                // in rawResult.
                if (value.is_string())
                    result.fields.emplace(key, value.get<std::string>());
            }
        }
        onAnswer(result);
    });
}

void LocalSocialNetwork::LogAppEvent(std::string_view name) { events.Append(name); }

void LocalSocialNetwork::Update()
{
    // The queue is emptied before its steps run, so a step that calls Later is served in the next
    // Update and cannot disturb this loop.
    std::vector<std::function<void()>> steps = std::move(later);
    later.clear();
    for (auto& step : steps)
        step();
    // Finished requests leave pending before any handler runs, because a handler may call Send and
    // so grow the vector being walked.
    std::vector<Pending> done;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->request->IsDone()) {
            done.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& answer : done) {
        const engine::WebResponse& response = answer.request->Response();
        if (!response.Ok())
            engine::Log::Warning("Social network: " + response.error);
        answer.handler(response);
    }
}

void LocalSocialNetwork::Send(std::string_view path, Handler handler)
{
    pending.push_back({engine::WebRequest::GetBytes(base + std::string(path), Options()), std::move(handler)});
}

void LocalSocialNetwork::Later(std::function<void()> step) { later.push_back(std::move(step)); }

} // namespace game
