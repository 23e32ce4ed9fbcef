/*
 * Posts the first save profile to a configured address as a multipart form. UploadFile runs as a
 * sequence: it checks the address, reads the file, builds the form under a random name and waits
 * for the request. Each failed check logs a warning and ends the sequence before anything is sent.
 * Log lines pass the address through ForTheLog or ScrubbedError, so only the part before its path
 * appears.
 */
#include "tools/dev/FileUploader.h"

#include "core/GameState.h"

#include "engine/base/Log.h"
#include "engine/net/WebAddress.h"
#include "engine/platform/FileSystem.h"
#include "engine/scene/FieldReader.h"
#include "engine/scene/FieldWriter.h"

#include <random>
#include <string_view>

namespace game {

namespace {

// The address up to its path: whatever the setting holds after that (a key, say) stays out of the log.
std::string ForTheLog(std::string_view address)
{
    const size_t scheme = address.find("://");
    // The search starts past the scheme's own slashes: for "https" the marker is at 5, so it
    // starts at 8. From 0 it would stop at 6 and leave just "https:". With no path found, the
    // whole address is kept.
    const size_t path = address.find_first_of("/?#", scheme == std::string_view::npos ? 0 : scheme + 3);
    return std::string(address.substr(0, path));
}

// The request's error line with the address cut to what the log may show.
std::string ScrubbedError(const std::string& error, const std::string& address)
{
    // Only an address at the very start of the error is cut; an error that starts otherwise is
    // returned unchanged.
    if (error.starts_with(address))
        return ForTheLog(address) + error.substr(address.size());
    return error;
}

} // namespace

void FileUploader::ReadFields(engine::FieldReader& fields) { fields.Read("uploadAddress", uploadAddress); }

void FileUploader::WriteFields(engine::FieldWriter& fields) const { fields.Write("uploadAddress", uploadAddress); }

engine::SequenceHandle FileUploader::StartUpload() { return StartSequence(UploadFile()); }

std::string FileUploader::MakeUploadName()
{
    // Not the game's generator: an upload must not change what a seeded run plays.
    static constexpr std::string_view Symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    // Both bounds are inclusive, so the 36 symbols need 0 to 35.
    std::uniform_int_distribution<size_t> pick(0, Symbols.size() - 1);
    std::string name;
    for (int n = 0; n < 6; ++n)
        name += Symbols[pick(device)];
    return name + ".txt";
}

std::vector<engine::FormPart> FileUploader::MakeForm(const std::string& uploadName, std::string profile)
{
    return {
        {"action", "fileupload", "", ""},
        {"file", "file", "", ""},
        {"file", std::move(profile), uploadName, "text/plain"},
    };
}

engine::Sequence FileUploader::UploadFile()
{
    if (uploadAddress.empty()) {
        engine::Log::Warning("FileUploader: no upload address is set, so the save is not sent");
        co_return;
    }
    // Joined without a separator, since UploadPath brings its leading slash.
    const std::string address = uploadAddress + UploadPath;
    // An empty refusal means the address is accepted.
    if (const std::string refusal = engine::WebAddress::Refusal(address); !refusal.empty()) {
        engine::Log::Warning("FileUploader: the upload address " + ForTheLog(uploadAddress) +
            " is refused (" + refusal + "), so the save is not sent");
        co_return;
    }
    const std::string profileName = GameState::ProfileFileName(0);
    auto profile = engine::FileSystem::ReadAllBytes(engine::FileSystem::DataFolder() / profileName);
    if (!profile) {
        engine::Log::Warning("FileUploader: there is no " + profileName + " to send");
        co_return;
    }
    const std::string uploadName = MakeUploadName();
    // The size must be read here, before the profile is moved into the form.
    engine::Log::Message("FileUploader: sending " + profileName + " (" + std::to_string(profile->size()) +
        " bytes) as " + uploadName + " to " + ForTheLog(uploadAddress));
    // Dropped with the sequence, which aborts the transfer when the sequence is stopped.
    const auto request = engine::WebRequest::PostMultipart(address, MakeForm(uploadName, std::move(*profile)));
    // Capturing by reference holds because request lives in the coroutine's frame, which lasts
    // across the wait.
    co_await engine::wait::Until{[&request] { return request->IsDone(); }};
    const engine::WebResponse& response = request->Response();
    if (response.Ok()) {
        engine::Log::Message("Finished Uploading Screenshot");
        co_return;
    }
    const std::string error = ScrubbedError(response.error, address);
    // Every result other than HttpError that is not Ok is labelled a network error.
    const char* kind = response.result == engine::WebResult::HttpError ? "HTTPError: " : "NetworkError: ";
    engine::Log::Warning(kind + error);
    engine::Log::Warning(error);
}

} // namespace game
