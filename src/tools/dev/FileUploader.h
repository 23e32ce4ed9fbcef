#pragma once

#include "engine/net/WebRequest.h"
#include "engine/scene/Component.h"
#include "engine/scene/Sequence.h"

#include <string>
#include <vector>

namespace game {

// Sends the player's save of slot 1 to the developers' upload service as a multipart form, for a
// developer who asks for it. The service's address is a setting of the developer scene, empty unless
// a developer sets it: then nothing leaves the machine.
class FileUploader : public engine::Component {
public:
    static constexpr const char* UploadPath = "/upload/fileupload.php";

    // The service's https address without the path, as "https://host".
    std::string uploadAddress;

    engine::SequenceHandle StartUpload();
    // Six upper-case letters or digits and ".txt".
    static std::string MakeUploadName();
    // The form the service takes: what it is for, and the file.
    static std::vector<engine::FormPart> MakeForm(const std::string& uploadName, std::string profile);

    void ReadFields(engine::FieldReader& fields) override;
    void WriteFields(engine::FieldWriter& fields) const override;

private:
    engine::Sequence UploadFile();
};

} // namespace game
