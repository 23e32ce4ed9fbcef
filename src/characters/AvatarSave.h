#pragma once

namespace game {

class SaveFile;

// The save's "avatar" and "skincolor": written while an avatar is chosen, read back by name.
class AvatarSave {
public:
    AvatarSave() = delete;

    static void Register();
    static void Write(SaveFile& store);
    static void Read(const SaveFile& load);
};

} // namespace game
