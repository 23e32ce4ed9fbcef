#pragma once

#include "engine/base/Math.h"
#include "engine/platform/FileSystem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace game {

// The game's own string-to-string store in one UTF-8 text file of the data folder: a line
// "key = value" per entry (both escaped), in ordinal key order, joined by line feeds with none after
// the last, and the entries' checksum under "cs". Typed setters write invariant-culture text; typed
// getters read it leniently and give 0, false or empty for what does not parse. An older enciphered
// variant of a file ("S" + name) is still read, and the next save removes it.
class SaveFile {
public:
    using Path = engine::FileSystem::Path;

    static constexpr std::string_view ChecksumKey = "cs";

    // Sets the plain and the enciphered file names in the data folder; gives the path a load reads.
    Path SetFileName(std::string_view name);
    // True when the file's entries are valid. A missing file leaves the entries alone. A file that is
    // not a regular file, has text but no checksum, or fails it empties them and is rejected: the next
    // save or deletion moves it aside as "<file>.rejected" (numbered when that is taken), never over
    // it. A regular file that cannot be read empties them too but stays as it is: no save writes over
    // it until a deletion sets it aside. A broken enciphered variant falls back to the plain file.
    bool Load(std::string_view name, bool alsoUseAsSaveFile);
    // Writes the plain file only when something was set since the store was made; the enciphered
    // variant goes only once that write succeeded. A failed write keeps the entries, logs once per
    // reason and is what WriteFailed tells until a write succeeds. Nothing is written over a file
    // that exists but could not be read.
    void Save();
    // Copies the store's file as it is to "<file><suffix>", numbered (".2", ".3") when that name is
    // taken. False when it could not: the next save then sets the file aside as a rejected one.
    bool KeepCopy(std::string_view suffix);
    bool WriteFailed() const { return writeFailed; }
    // Why the last write failed; empty when the file system gave no reason.
    std::error_code WriteError() const { return writeError; }
    // The store's file exists but the last load could not read it (its permissions, a disk error).
    bool IsUnreadable() const;
    // Stores the checksum and writes every entry to path, atomically. False when the write failed.
    bool SaveToFile(const Path& path);
    void Serialize();
    void Deserialize();

    bool HasKey(std::string_view key) const;
    // Every key that begins with prefix, in key order.
    std::vector<std::string> KeysWithPrefix(std::string_view prefix) const;
    void DeleteKey(std::string_view key);
    // Empties the store in memory only.
    void DeleteAllKeys();
    // Rejected and unreadable files are set aside rather than deleted.
    void DeleteSaveFile();
    bool DoesSaveFileExist() const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetLong(std::string_view key, int64_t value);
    // Up to seven significant digits, never in exponent form.
    void SetFloat(std::string_view key, float value);
    void SetBool(std::string_view key, bool value);
    // "(x, y, z)" with one decimal each.
    void SetPos(std::string_view key, engine::Vec3 value);
    // As a position of (r, g, b); alpha is not kept.
    void SetColor(std::string_view key, engine::Rgba value);

    std::string GetString(std::string_view key) const;
    int GetInt(std::string_view key) const;
    int64_t GetLong(std::string_view key) const;
    float GetFloat(std::string_view key) const;
    bool GetBool(std::string_view key) const;
    engine::Vec3 GetPos(std::string_view key) const;
    // Opaque white when absent; alpha is always 1.
    engine::Rgba GetColor(std::string_view key) const;

    // Get-with-default: an absent key is stored with the default, which is returned; a present key
    // reads as the getters above, so a value that does not parse gives 0 or false, not the default.
    std::string GetString(std::string_view key, std::string_view defaultValue);
    int GetInt(std::string_view key, int defaultValue);
    int64_t GetLong(std::string_view key, int64_t defaultValue);
    float GetFloat(std::string_view key, float defaultValue);
    bool GetBool(std::string_view key, bool defaultValue);

    // The indices i of the entries "<prefix><i><suffix>" present, from first up to first plus the count
    // stored under countKey, in rising order. A count below 0 or beyond the entries present warns once,
    // naming countKey, so no count in a file sizes a loop or an allocation by itself.
    std::vector<int> PresentIndices(std::string_view countKey, std::string_view prefix, std::string_view suffix = {},
        int first = 0) const;
    // The whole number under key held to [lowest, highest]; a value outside warns, naming the key.
    int GetIntInRange(std::string_view key, int lowest, int highest) const;
    // Key lookups and entries visited since the store was made: the work a load did.
    uint64_t Lookups() const { return lookups; }

    // Of every entry present, in file order; callers take "cs" out first.
    int64_t Checksum() const;

    // Protects "\", line feeds and "=" with a backslash, so no escaped text contains " = " or an
    // unescaped line feed.
    static std::string EscapeNonSeperators(std::string_view inputToEscape);
    static std::string DeEscapeNonSeperators(std::string_view inputToDeEscape);
    // The enciphered variant's text (Base64 of DES-CBC with PKCS #7) as plain text; empty optional
    // when it cannot be decoded or deciphered.
    static std::optional<std::string> Decrypt(std::string_view cryptedString);

    bool WasReadPlayerPrefsFileEncrypted() const { return wasEncrypted; }
    bool HasChanged() const { return hashTableChanged; }
    const Path& FileName() const { return fileName; }
    const Path& SecureFileName() const { return secureFileName; }
    const std::string& SerializedOutput() const { return serializedOutput; }
    const std::string& SerializedInput() const { return serializedInput; }

    bool performChecksum = true;

private:
    void Set(std::string_view key, std::string value);
    const std::string* Find(std::string_view key) const;
    bool ReadVerified(const Path& path, bool enciphered);
    bool Verify();
    bool Reject(const Path& path, const std::string& why);
    bool HoldUnreadable(const Path& path);
    bool Write(const Path& path, std::error_code& error);
    void NoteWrite(bool saved, std::error_code error);
    static bool LogProblems(const Path& path, const std::string& problems);
    // Replaces the entries from serializedInput; gives the malformed lines as one text, "" for none.
    std::string ParseInput();
    bool IsRejected(const Path& path) const;
    // name, else the first of "<name>.2", "<name>.3", ... that is free.
    static Path FreeName(const std::string& name);
    // Moves a rejected file to the first free "<file>.rejected" name; false when it could not.
    bool SetAside(const Path& path);
    // Deletes a file of the store, but only sets a rejected one aside.
    void Remove(const Path& path);

    std::map<std::string, std::string, std::less<>> entries;
    bool hashTableChanged = false;
    std::string serializedOutput;
    std::string serializedInput;
    Path fileName;
    Path secureFileName;
    bool wasEncrypted = false;
    std::vector<Path> rejectedFiles;
    std::vector<Path> unreadableFiles;
    bool writeFailed = false;
    std::error_code writeError;
    mutable uint64_t lookups = 0;
};

} // namespace game
