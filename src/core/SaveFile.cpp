#include "core/SaveFile.h"

#include "core/GameSettings.h"
#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include <nettle/base64.h>
#include <nettle/des.h>

namespace game {

using fs = engine::FileSystem;

namespace {

// Checksum constants (see docs/SAVEFILE.md). They fix the format: files written with other values
// fail verification.
constexpr uint32_t UnitShiftMask = 0x0F;
constexpr int32_t IncrementMask = 0x07;
constexpr int32_t ShiftLimit = 24;

constexpr std::string_view Separator = " = ";
constexpr std::string_view RejectedSuffix = ".rejected";

// The index of a key's rest "<digits><suffix>", written as the game writes numbers (no sign, no leading
// zero); empty for any other rest.
std::optional<int> IndexIn(std::string_view rest, std::string_view suffix)
{
    if (!rest.ends_with(suffix))
        return std::nullopt;
    const std::string_view digits = rest.substr(0, rest.size() - suffix.size());
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return index;
}

// Bytes of the UTF-8 sequence a lead byte opens; 0 for a byte that cannot lead one.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead < 0xE0)
        return 2;
    if (lead >= 0xE0 && lead < 0xF0)
        return 3;
    return lead >= 0xF0 && lead < 0xF5 ? 4 : 0;
}

// Decodes one code point at s[at]; an invalid or truncated sequence reads as U+FFFD for one byte.
char32_t DecodeUtf8(std::string_view s, size_t& at)
{
    const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    const int length = SequenceLength(lead);
    if (length == 1) {
        ++at;
        return lead;
    }
    constexpr char32_t Replacement = 0xFFFD;
    if (length == 0 || at + static_cast<size_t>(length) > s.size()) {
        ++at;
        return Replacement;
    }
    char32_t cp = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return Replacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    constexpr std::array<char32_t, 5> Smallest = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < Smallest[static_cast<size_t>(length)] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return Replacement;
    }
    at += static_cast<size_t>(length);
    return cp;
}

// The running sum and shift of one checksum computation. Strings are summed over their UTF-16 code
// units, the form the format was defined on.
class ChecksumAccumulator {
public:
    void Sum(std::string_view text)
    {
        uint32_t partial = 0;
        uint32_t index = 0;
        const auto addUnit = [&](char32_t unit) { partial += static_cast<uint32_t>(unit) << (index++ & UnitShiftMask); };
        for (size_t at = 0; at < text.size();) {
            const char32_t cp = DecodeUtf8(text, at);
            if (cp >= 0x10000) {
                addUnit(0xD800 + ((cp - 0x10000) >> 10));
                addUnit(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                addUnit(cp);
            }
        }
        Sum(static_cast<int32_t>(partial));
    }

    void Sum(int32_t value)
    {
        const uint32_t shifted = static_cast<uint32_t>(value) << (static_cast<uint32_t>(shift) & UnitShiftMask);
        checksum += static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(shifted)));
        shift += value & IncrementMask;
        if (shift > ShiftLimit)
            shift = 0;
    }

    int64_t Result() const { return static_cast<int64_t>(checksum); }

private:
    uint64_t checksum = 0;
    int32_t shift = 0;
};

// Seven significant digits as the general format gives them, but always written out in full, since
// the reader takes no exponent.
std::string FormatFloat(float value)
{
    if (!std::isfinite(value) || value == 0)
        return "0";
    std::array<char, 32> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 6);
    std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const bool negative = text.front() == '-';
    if (negative)
        text.remove_prefix(1);
    const size_t e = text.find('e');
    std::string digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    const bool negativeExponent = exponentText.front() == '-';
    exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent)
        exponent = -exponent;

    std::string out = negative ? "-" : "";
    if (exponent < 0)
        return out + "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    const size_t integerDigits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integerDigits)
        return out + digits + std::string(integerDigits - digits.size(), '0');
    return out + digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
}

// Non-finite as zero, like the float writer, since the reader takes neither "nan" nor "inf".
std::string FormatOneDecimal(float value)
{
    if (!std::isfinite(value))
        return "0.0";
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 1);
    return std::string(buffer.data(), result.ptr);
}

std::string FormatPos(engine::Vec3 v)
{
    return "(" + FormatOneDecimal(v.x) + ", " + FormatOneDecimal(v.y) + ", " + FormatOneDecimal(v.z) + ")";
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "true" in any letter case, with blanks around.
bool ParseBool(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    constexpr std::string_view True = "true";
    return std::equal(text.begin(), text.end(), True.begin(), True.end(), [](char c, char lower) { return (c | 0x20) == lower; });
}

// Pieces between commas after the brackets are dropped; fewer than three reads as no position.
std::optional<engine::Vec3> ParsePos(std::string_view text)
{
    while (!text.empty() && (text.front() == '(' || text.front() == ')'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '(' || text.back() == ')'))
        text.remove_suffix(1);
    std::array<float, 3> components {};
    size_t count = 0;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        if (count < components.size())
            components[count] = Utils::ParseFloatWithDefault(text.substr(start, comma - start), 0);
        ++count;
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    if (count < 3)
        return std::nullopt;
    return engine::Vec3(components[0], components[1], components[2]);
}

// A backslash always escapes the character after it, so a line feed ends a line only when it
// follows an even run of backslashes.
template <class F>
void ForEachUnescapedLine(std::string_view text, F&& visit)
{
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '\n') {
            visit(text.substr(start, i - start));
            start = i + 1;
        }
    }
    visit(text.substr(start));
}

size_t CountPieces(std::string_view line)
{
    size_t pieces = 1;
    for (size_t at = line.find(Separator); at != std::string_view::npos; at = line.find(Separator, at + Separator.size()))
        ++pieces;
    return pieces;
}

// Malformed lines are reported in one warning per file: junk would otherwise log every line.
class MalformedLines {
public:
    void Add(std::string what)
    {
        if (++count <= Listed)
            listed += (listed.empty() ? ": " : ", ") + what;
    }

    std::string Text() const
    {
        if (count <= Listed)
            return listed;
        return listed + " and " + std::to_string(count - Listed) + " more malformed lines";
    }

private:
    static constexpr int Listed = 3;
    int count = 0;
    std::string listed;
};

bool NeedsEscape(char c) { return c == '\\' || c == '\n' || c == '='; }

void AppendEscaped(std::string& out, std::string_view text)
{
    size_t plainFrom = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!NeedsEscape(text[i]))
            continue;
        out.append(text, plainFrom, i - plainFrom);
        out += '\\';
        plainFrom = i;
    }
    out.append(text, plainFrom);
}

bool EndsWithUnescapedLineFeed(std::string_view text)
{
    if (text.empty() || text.back() != '\n')
        return false;
    size_t backslashes = 0;
    for (size_t i = text.size() - 1; i > 0 && text[i - 1] == '\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

// One final line end, as an editor may add; an escaped line feed belongs to the last value.
void DropFinalLineEnd(std::string& text)
{
    if (!EndsWithUnescapedLineFeed(text))
        return;
    text.pop_back();
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
}

std::optional<std::string> DecodeBase64(std::string_view text)
{
    base64_decode_ctx context;
    base64_decode_init(&context);
    std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
    size_t length = bytes.size();
    if (!base64_decode_update(&context, &length, reinterpret_cast<uint8_t*>(bytes.data()), text.size(), text.data()) ||
        !base64_decode_final(&context))
        return std::nullopt;
    bytes.resize(length);
    return bytes;
}

// Key and initialisation vector: the settings' four-character piece, then the first four characters
// of the device's identifier.
std::optional<std::array<uint8_t, DES_KEY_SIZE>> LegacyKey()
{
    const GameSettings* settings = GameSettings::Instance();
    const std::string piece = settings ? settings->legacySaveKeyPiece : std::string();
    const std::string device = engine::Device::UniqueIdentifier();
    if (piece.size() != 4 || device.size() < 4) {
        engine::Log::Warning("The key of the enciphered save file is not configured");
        return std::nullopt;
    }
    std::array<uint8_t, DES_KEY_SIZE> key {};
    const std::string material = piece + device.substr(0, 4);
    std::copy(material.begin(), material.end(), key.begin());
    return key;
}

std::optional<std::string> DecipherDesCbc(std::string bytes, const std::array<uint8_t, DES_KEY_SIZE>& key)
{
    if (bytes.empty() || bytes.size() % DES_BLOCK_SIZE != 0)
        return std::nullopt;
    des_ctx context;
    if (!des_set_key(&context, key.data()))
        return std::nullopt;
    std::array<uint8_t, DES_BLOCK_SIZE> previous {};
    std::copy(key.begin(), key.end(), previous.begin());
    auto* data = reinterpret_cast<uint8_t*>(bytes.data());
    for (size_t block = 0; block < bytes.size(); block += DES_BLOCK_SIZE) {
        std::array<uint8_t, DES_BLOCK_SIZE> cipher {};
        std::copy_n(data + block, DES_BLOCK_SIZE, cipher.begin());
        des_decrypt(&context, DES_BLOCK_SIZE, data + block, cipher.data());
        for (size_t i = 0; i < DES_BLOCK_SIZE; ++i)
            data[block + i] ^= previous[i];
        previous = cipher;
    }
    // PKCS #7: the last byte tells how many bytes of its own value pad the text.
    const auto pad = static_cast<unsigned char>(bytes.back());
    if (pad == 0 || pad > DES_BLOCK_SIZE ||
        !std::all_of(bytes.end() - pad, bytes.end(), [pad](char c) { return static_cast<unsigned char>(c) == pad; }))
        return std::nullopt;
    bytes.resize(bytes.size() - pad);
    return bytes;
}

} // namespace

std::vector<int> SaveFile::PresentIndices(std::string_view countKey, std::string_view prefix, std::string_view suffix,
    int first) const
{
    const int64_t stored = GetLong(countKey);
    const int64_t end = first + std::max<int64_t>(stored, 0);
    std::vector<int> indices;
    for (auto at = entries.lower_bound(prefix); at != entries.end() && at->first.starts_with(prefix); ++at) {
        ++lookups;
        const std::optional<int> index = IndexIn(std::string_view(at->first).substr(prefix.size()), suffix);
        if (index && *index >= first && *index < end)
            indices.push_back(*index);
    }
    std::sort(indices.begin(), indices.end());
    if (stored < 0 || int64_t(indices.size()) < stored)
        engine::Log::Warning("The save's '" + std::string(countKey) + "' is " + std::to_string(stored) + ", but "
            + std::to_string(indices.size()) + " of its entries are present; only those are read");
    return indices;
}

int SaveFile::GetIntInRange(std::string_view key, int lowest, int highest) const
{
    const int64_t value = GetLong(key);
    const int64_t held = std::clamp<int64_t>(value, lowest, highest);
    if (held != value)
        engine::Log::Warning("The save's '" + std::string(key) + "' of " + std::to_string(value) + " is out of range; read as "
            + std::to_string(held));
    return int(held);
}

SaveFile::Path SaveFile::SetFileName(std::string_view name)
{
    fileName = fs::DataPath(name);
    secureFileName = fs::DataPath("S" + std::string(name));
    wasEncrypted = fs::Exists(secureFileName);
    return wasEncrypted ? secureFileName : fileName;
}

bool SaveFile::Load(std::string_view name, bool alsoUseAsSaveFile)
{
    wasEncrypted = false;
    if (!alsoUseAsSaveFile)
        return fs::Exists(fs::DataPath(name)) && ReadVerified(fs::DataPath(name), false);
    SetFileName(name);
    if (wasEncrypted) {
        if (ReadVerified(secureFileName, true))
            return true;
        // A broken variant must not shadow a good plain save beside it.
        wasEncrypted = false;
    }
    return fs::Exists(fileName) && ReadVerified(fileName, false);
}

bool SaveFile::ReadVerified(const Path& path, bool enciphered)
{
    std::optional<std::string> text = fs::ReadAllText(path);
    std::error_code notRegular;
    if (!text && std::filesystem::is_regular_file(path, notRegular))
        return HoldUnreadable(path);
    if (!text)
        return Reject(path, "cannot be read");
    if (enciphered) {
        if (text->empty())
            return Reject(path, "is empty");
        text = Decrypt(*text);
        if (!text)
            return Reject(path, "cannot be deciphered");
    }
    serializedInput = std::move(*text);
    DropFinalLineEnd(serializedInput);
    std::string problems;
    if (!serializedInput.empty())
        problems = ParseInput();
    if (performChecksum && !serializedInput.empty() && !HasKey(ChecksumKey))
        return Reject(path, "has no checksum" + problems);
    if (!performChecksum || Verify())
        return LogProblems(path, problems);
    return Reject(path, "fails its checksum" + problems);
}

bool SaveFile::Verify()
{
    const int64_t stored = GetLong(ChecksumKey);
    DeleteKey(ChecksumKey);
    return stored == Checksum();
}

bool SaveFile::Reject(const Path& path, const std::string& why)
{
    engine::Log::Warning("The save '" + path.string() + "' " + why + "; it reads as no save and is kept aside at the next save");
    entries.clear();
    if (!IsRejected(path))
        rejectedFiles.push_back(path);
    return false;
}

// A file the system will not let us read (its permissions, a failing disk) is no damaged save: it stays
// where it is, untouched, and nothing is written over it.
bool SaveFile::HoldUnreadable(const Path& path)
{
    engine::Log::Warning("The save '" + path.string() + "' exists but cannot be read; it is left as it is and the game is not saved over it");
    entries.clear();
    if (std::find(unreadableFiles.begin(), unreadableFiles.end(), path) == unreadableFiles.end())
        unreadableFiles.push_back(path);
    return false;
}

bool SaveFile::IsUnreadable() const
{
    return std::find(unreadableFiles.begin(), unreadableFiles.end(), fileName) != unreadableFiles.end();
}

bool SaveFile::LogProblems(const Path& path, const std::string& problems)
{
    if (!problems.empty())
        engine::Log::Warning("The save '" + path.string() + "'" + problems);
    return true;
}

void SaveFile::Save()
{
    if (!hashTableChanged)
        return;
    if (fileName.empty()) {
        engine::Log::Warning("A save file without a file name was not saved");
        return;
    }
    std::error_code error;
    const bool saved = !IsUnreadable() && Write(fileName, error);
    serializedOutput.clear();
    NoteWrite(saved, error);
    // The old variant is the only copy until the plain file is safely written.
    if (saved)
        Remove(secureFileName);
}

void SaveFile::NoteWrite(bool saved, std::error_code error)
{
    if (saved) {
        if (writeFailed)
            engine::Log::Message("The save '" + fileName.string() + "' is written again");
        writeFailed = false;
        writeError.clear();
        return;
    }
    if (!writeFailed || error != writeError)
        engine::Log::Warning("The save '" + fileName.string() + "' was not written"
            + (error ? ": " + error.message() : IsUnreadable() ? ": the file there cannot be read" : std::string())
            + "; the game is kept in memory and saved again at the next save point");
    writeFailed = true;
    writeError = error;
}

bool SaveFile::SaveToFile(const Path& path)
{
    std::error_code error;
    const bool saved = Write(path, error);
    if (!saved && error)
        engine::Log::Warning("Cannot write '" + path.string() + "': " + error.message());
    return saved;
}

bool SaveFile::Write(const Path& path, std::error_code& error)
{
    error.clear();
    if (IsRejected(path) && !SetAside(path)) {
        engine::Log::Warning("Not saved over the rejected save '" + path.string() + "'");
        return false;
    }
    if (performChecksum) {
        DeleteKey(ChecksumKey);
        SetLong(ChecksumKey, Checksum());
    }
    Serialize();
    return fs::WriteAllText(path, serializedOutput, error);
}

void SaveFile::Serialize()
{
    serializedOutput.clear();
    for (const auto& [key, value] : entries) {
        if (!serializedOutput.empty())
            serializedOutput += '\n';
        AppendEscaped(serializedOutput, key);
        serializedOutput += Separator;
        AppendEscaped(serializedOutput, value);
    }
}

void SaveFile::Deserialize()
{
    if (const std::string problems = ParseInput(); !problems.empty())
        engine::Log::Warning("A save file" + problems);
}

std::string SaveFile::ParseInput()
{
    entries.clear();
    MalformedLines malformed;
    int lineNumber = 0;
    ForEachUnescapedLine(serializedInput, [this, &lineNumber, &malformed](std::string_view line) {
        ++lineNumber;
        if (line.empty())
            return;
        const size_t separator = line.find(Separator);
        if (separator == std::string_view::npos) {
            malformed.Add("line " + std::to_string(lineNumber) + " has no \" = \" and is skipped");
            return;
        }
        const std::string_view key = line.substr(0, separator);
        std::string_view value = line.substr(separator + Separator.size());
        if (const size_t next = value.find(Separator); next != std::string_view::npos) {
            if (const size_t pieces = CountPieces(line); pieces >= 4)
                malformed.Add("line " + std::to_string(lineNumber) + " splits into " + std::to_string(pieces) +
                              " pieces; the first two are used");
            value = value.substr(0, next);
        }
        // Written files are sorted, so each entry goes at the end.
        entries.insert_or_assign(entries.end(), DeEscapeNonSeperators(key), DeEscapeNonSeperators(value));
    });
    return malformed.Text();
}

bool SaveFile::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::vector<std::string> SaveFile::KeysWithPrefix(std::string_view prefix) const
{
    std::vector<std::string> keys;
    for (auto it = entries.lower_bound(prefix); it != entries.end() && it->first.starts_with(prefix); ++it)
        keys.push_back(it->first);
    return keys;
}

void SaveFile::DeleteKey(std::string_view key)
{
    if (const auto found = entries.find(key); found != entries.end())
        entries.erase(found);
}

void SaveFile::DeleteAllKeys() { entries.clear(); }

void SaveFile::DeleteSaveFile()
{
    // The player chose a new game: an unreadable save is set aside like a rejected one, never deleted.
    for (const Path& path : unreadableFiles)
        rejectedFiles.push_back(path);
    unreadableFiles.clear();
    for (const Path& path : {fileName, secureFileName})
        if (!path.empty())
            Remove(path);
}

bool SaveFile::DoesSaveFileExist() const { return !fileName.empty() && fs::Exists(fileName); }

void SaveFile::Set(std::string_view key, std::string value)
{
    entries.insert_or_assign(std::string(key), std::move(value));
    hashTableChanged = true;
}

const std::string* SaveFile::Find(std::string_view key) const
{
    ++lookups;
    const auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

void SaveFile::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
void SaveFile::SetInt(std::string_view key, int value) { Set(key, std::to_string(value)); }
void SaveFile::SetLong(std::string_view key, int64_t value) { Set(key, std::to_string(value)); }
void SaveFile::SetFloat(std::string_view key, float value) { Set(key, FormatFloat(value)); }
void SaveFile::SetBool(std::string_view key, bool value) { Set(key, value ? "True" : "False"); }
void SaveFile::SetPos(std::string_view key, engine::Vec3 value) { Set(key, FormatPos(value)); }
void SaveFile::SetColor(std::string_view key, engine::Rgba value) { Set(key, FormatPos({value.r, value.g, value.b})); }

std::string SaveFile::GetString(std::string_view key) const
{
    const std::string* text = Find(key);
    return text ? *text : std::string();
}

int SaveFile::GetInt(std::string_view key) const
{
    const std::string* text = Find(key);
    return text ? Utils::ParseIntWithDefault(*text, 0) : 0;
}

int64_t SaveFile::GetLong(std::string_view key) const
{
    const std::string* text = Find(key);
    return text ? Utils::ParseLongWithDefault(*text, 0) : 0;
}

float SaveFile::GetFloat(std::string_view key) const
{
    const std::string* text = Find(key);
    return text ? Utils::ParseFloatWithDefault(*text, 0) : 0;
}

bool SaveFile::GetBool(std::string_view key) const
{
    const std::string* text = Find(key);
    return text && ParseBool(*text);
}

engine::Vec3 SaveFile::GetPos(std::string_view key) const
{
    const std::string* text = Find(key);
    return text ? ParsePos(*text).value_or(engine::Vec3(0, 0, 0)) : engine::Vec3(0, 0, 0);
}

engine::Rgba SaveFile::GetColor(std::string_view key) const
{
    const std::string* text = Find(key);
    if (!text)
        return {1, 1, 1, 1};
    const engine::Vec3 rgb = ParsePos(*text).value_or(engine::Vec3(0, 0, 0));
    return {rgb.x, rgb.y, rgb.z, 1};
}

std::string SaveFile::GetString(std::string_view key, std::string_view defaultValue)
{
    if (HasKey(key))
        return GetString(key);
    SetString(key, defaultValue);
    return std::string(defaultValue);
}

int SaveFile::GetInt(std::string_view key, int defaultValue)
{
    if (HasKey(key))
        return GetInt(key);
    SetInt(key, defaultValue);
    return defaultValue;
}

int64_t SaveFile::GetLong(std::string_view key, int64_t defaultValue)
{
    if (HasKey(key))
        return GetLong(key);
    SetLong(key, defaultValue);
    return defaultValue;
}

float SaveFile::GetFloat(std::string_view key, float defaultValue)
{
    if (HasKey(key))
        return GetFloat(key);
    SetFloat(key, defaultValue);
    return defaultValue;
}

bool SaveFile::GetBool(std::string_view key, bool defaultValue)
{
    if (HasKey(key))
        return GetBool(key);
    SetBool(key, defaultValue);
    return defaultValue;
}

int64_t SaveFile::Checksum() const
{
    ChecksumAccumulator sum;
    for (const auto& [key, value] : entries) {
        sum.Sum(key);
        sum.Sum(value);
    }
    return sum.Result();
}

std::string SaveFile::EscapeNonSeperators(std::string_view inputToEscape)
{
    std::string out;
    out.reserve(inputToEscape.size());
    AppendEscaped(out, inputToEscape);
    return out;
}

// The inverse of the escaping in one pass; a backslash before any other character is kept as it is.
std::string SaveFile::DeEscapeNonSeperators(std::string_view inputToDeEscape)
{
    if (inputToDeEscape.find('\\') == std::string_view::npos)
        return std::string(inputToDeEscape);
    std::string out;
    out.reserve(inputToDeEscape.size());
    for (size_t i = 0; i < inputToDeEscape.size(); ++i) {
        const char c = inputToDeEscape[i];
        const bool escapes = c == '\\' && i + 1 < inputToDeEscape.size();
        const char next = escapes ? inputToDeEscape[i + 1] : '\0';
        if (escapes && NeedsEscape(next)) {
            out += next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> SaveFile::Decrypt(std::string_view cryptedString)
{
    if (cryptedString.empty())
        return std::string();
    const auto bytes = DecodeBase64(cryptedString);
    if (!bytes)
        return std::nullopt;
    const auto key = LegacyKey();
    if (!key)
        return std::nullopt;
    return DecipherDesCbc(*bytes, *key);
}

bool SaveFile::KeepCopy(std::string_view suffix)
{
    const std::optional<std::string> bytes = fs::ReadAllBytes(fileName);
    const Path copy = FreeName(fileName.string() + std::string(suffix));
    if (!bytes || !fs::WriteAllText(copy, *bytes)) {
        // Moving the file aside at the next save still keeps it whole.
        if (!IsRejected(fileName))
            rejectedFiles.push_back(fileName);
        return false;
    }
    engine::Log::Message("Kept the save '" + fileName.string() + "' as '" + copy.string() + "'");
    return true;
}

SaveFile::Path SaveFile::FreeName(const std::string& name)
{
    Path free = name;
    for (int number = 2; fs::Exists(free); ++number)
        free = name + "." + std::to_string(number);
    return free;
}

bool SaveFile::IsRejected(const Path& path) const
{
    return std::find(rejectedFiles.begin(), rejectedFiles.end(), path) != rejectedFiles.end();
}

bool SaveFile::SetAside(const Path& path)
{
    if (fs::Exists(path)) {
        const Path aside = FreeName(path.string() + std::string(RejectedSuffix));
        if (!fs::Move(path, aside))
            return false;
        engine::Log::Message("Kept the rejected save as '" + aside.string() + "'");
    }
    std::erase(rejectedFiles, path);
    return true;
}

void SaveFile::Remove(const Path& path)
{
    if (IsRejected(path))
        SetAside(path);
    else
        fs::Delete(path);
}

} // namespace game
