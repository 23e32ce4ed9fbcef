#include "core/Utils.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/WallClock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/FieldReader.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiRoot.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/unistr.h>

namespace game {

namespace {

std::string culture;
std::optional<icu::number::LocalizedNumberFormatter> thousandsFormatter;

// The blanks the invariant culture allows around a number.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

template <class I>
std::optional<I> ParseWhole(std::string_view s)
{
    s = TrimBlanks(s);
    const size_t digitsFrom = !s.empty() && (s.front() == '+' || s.front() == '-') ? 1 : 0;
    if (s.size() <= digitsFrom || !IsDigit(s[digitsFrom]))
        return std::nullopt;
    // from_chars reads a minus but not a plus.
    if (s.front() == '+')
        s.remove_prefix(1);
    I value {};
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

// Digits with "," group separators, then an optional decimal point and digits; the separators are
// dropped. Empty when the text has anything else or no digit at all.
std::optional<std::string> PlainDecimal(std::string_view body)
{
    std::string plain;
    bool seenPoint = false;
    bool seenDigit = false;
    for (const char c : body) {
        if (IsDigit(c)) {
            seenDigit = true;
            plain += c;
        } else if (c == ',' && !seenPoint && seenDigit) {
            continue;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            plain += c;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return plain;
}

icu::number::LocalizedNumberFormatter MakeThousandsFormatter(const std::string& code)
{
    icu::Locale locale = icu::Locale::getRoot();
    if (!code.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale tagged = icu::Locale::forLanguageTag(code, status);
        if (U_SUCCESS(status) && !tagged.isBogus())
            locale = tagged;
        else
            engine::Log::Warning("Unknown culture '" + code + "'; numbers use the invariant culture");
    }
    // Always grouped, as the player's culture groups every number of four digits and more.
    return icu::number::NumberFormatter::withLocale(locale)
        .grouping(UNUM_GROUPING_ON_ALIGNED)
        .precision(icu::number::Precision::integer());
}

std::string TwoDigits(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

const std::unordered_map<std::string_view, std::string_view>& CountryCodes()
{
    static const std::unordered_map<std::string_view, std::string_view> codes = {
        {"Afrikaans", "af-ZA"}, {"Arabic", "ar-SA"}, {"Basque", "eu-ES"}, {"Belarusian", "be-BY"},
        {"Bulgarian", "bg-BG"}, {"Catalan", "ca-ES"}, {"Chinese", "zh-CN"}, {"Czech", "cs-CZ"},
        {"Danish", "da-DK"}, {"Dutch", "nl-NL"}, {"English", "en-US"}, {"Estonian", "et-EE"},
        {"Faroese", "fo-FO"}, {"Finnish", "fi-FI"}, {"French", "fr-FR"}, {"German", "de-DE"},
        {"Greek", "el-GR"}, {"Hebrew", "he-IL"}, {"Hungarian", "hu-HU"}, {"Icelandic", "is-IS"},
        {"Indonesian", "id-ID"}, {"Italian", "it-IT"}, {"Japanese", "ja-JP"}, {"Korean", "ko-KR"},
        {"Latvian", "lv-LV"}, {"Lithuanian", "lt-LT"}, {"Norwegian", "no-NO"}, {"Polish", "pl-PL"},
        {"Portuguese", "pt-PT"}, {"Romanian", "ro-RO"}, {"Russian", "ru-RU"}, {"SerboCroatian", "sr-RS"},
        {"Slovak", "sk-SK"}, {"Slovenian", "sl-SI"}, {"Spanish", "es-ES"}, {"Swedish", "sv-SE"},
        {"Thai", "th-TH"}, {"Turkish", "tr-TR"}, {"Ukrainian", "uk-UA"}, {"Vietnamese", "vi-VN"},
        {"Unknown", "zz-US"},
    };
    return codes;
}

engine::Node* FindFirst(const engine::Node& root, std::string_view name, bool contains)
{
    for (engine::Node* child : root.Children()) {
        const std::string& childName = child->Name();
        if (contains ? childName.find(name) != std::string::npos : childName == name)
            return child;
        if (engine::Node* below = FindFirst(*child, name, contains))
            return below;
    }
    return nullptr;
}

} // namespace

engine::Vec3 Utils::ScreenToUiScreen(engine::Vec3 p)
{
    const engine::Vec2 screen = engine::Device::ScreenSize();
    const float scale = UiScreenHeight / screen.y;
    return {(p.x - screen.x / 2) * scale, (p.y - screen.y / 2) * scale, p.z};
}

engine::Vec3 Utils::UiScreenToScreen(engine::Vec3 p)
{
    const engine::Vec2 screen = engine::Device::ScreenSize();
    const float scale = screen.y / UiScreenHeight;
    return {p.x * scale + screen.x / 2, p.y * scale + screen.y / 2, p.z};
}

engine::Node* Utils::Find(const engine::Node& root, std::string_view name)
{
    return FindFirst(root, name, false);
}

engine::Node* Utils::FindContains(const engine::Node& root, std::string_view name)
{
    return FindFirst(root, name, true);
}

void Utils::SetLayerInSubtree(engine::Node& root, int layer) { root.Object().SetLayerRecursively(layer); }

void Utils::SetUiPositionOfUiPivot(engine::Node& pivot, engine::Vec3 uiScreenPos)
{
    if (const engine::UiRoot* ui = engine::UiRoot::Main())
        pivot.SetPosition(ui->ScreenToWorld(engine::Vec2(UiScreenToScreen(uiScreenPos))));
}

engine::Vec3 Utils::GetUiPositionFromWorldPos(engine::Vec3 worldPos)
{
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? ScreenToUiScreen(camera->WorldToScreenPoint(worldPos)) : engine::Vec3(0);
}

engine::Vec3 Utils::GetUiPositionOfWorldPivot(const engine::Node& pivot) { return GetUiPositionFromWorldPos(pivot.Position()); }

engine::Vec3 Utils::GetUiPositionOfUiPivot(const engine::Node& pivot)
{
    const engine::UiRoot* ui = engine::UiRoot::Main();
    return ui ? ScreenToUiScreen(engine::Vec3(ui->WorldToScreen(pivot.Position()), 0)) : engine::Vec3(0);
}

engine::Vec3 Utils::GetWorldPosOfUiPivot(const engine::Node& pivot)
{
    const engine::Camera* camera = engine::Camera::Main();
    const engine::UiRoot* ui = engine::UiRoot::Main();
    if (!camera || !ui)
        return engine::Vec3(0);
    return camera->ScreenPointToRay(ui->WorldToScreen(pivot.Position())).GetPoint(3);
}

void Utils::SetMaterialInSubtree(engine::Node& root, const std::shared_ptr<engine::Material>& mat)
{
    if (auto* renderer = root.Object().GetComponent<engine::Renderer>())
        renderer->SetSharedMaterial(mat);
    for (engine::Node* child : root.Children())
        SetMaterialInSubtree(*child, mat);
}

namespace {

void Substitute(engine::Renderer& renderer, const std::vector<std::shared_ptr<engine::Material>>& materials, std::string_view failure)
{
    for (const auto& m : materials) {
        const auto current = renderer.SharedMaterial();
        if (!m || !current || m == current || m->Name() != current->Name())
            continue;
        renderer.SetSharedMaterial(m);
        if (renderer.SharedMaterial() != m)
            engine::Log::Message(failure);
    }
}

} // namespace

void Utils::SubstituteMaterials(engine::Node& root, const std::vector<std::shared_ptr<engine::Material>>& materials)
{
    if (auto* mesh = root.Object().GetComponent<engine::MeshRenderer>())
        Substitute(*mesh, materials, "Material changed, but did not help");
    if (auto* skinned = root.Object().GetComponent<engine::SkinnedMeshRenderer>())
        Substitute(*skinned, materials, "Skinned Material changed, but did not help");
    for (engine::Node* child : root.Children())
        SubstituteMaterials(*child, materials);
}

void Utils::SetLabelInt(engine::Label& label, int value)
{
    if (ParseIntWithDefault(label.Text(), 0) != value)
        label.SetText(std::to_string(value));
}

void Utils::SetCulture(std::string_view cultureCode)
{
    culture = cultureCode;
    thousandsFormatter.reset();
}

const std::string& Utils::Culture() { return culture; }

std::shared_ptr<engine::Material> Utils::ReadMaterial(engine::FieldReader& fields, std::string_view key)
{
    std::string path;
    return fields.Read(key, path) ? engine::Material::Load(path) : nullptr;
}

std::string_view Utils::Trim(std::string_view text)
{
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool Utils::EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::string Utils::ToUpper(std::string_view text)
{
    std::string upper;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))).toUpper(icu::Locale::getRoot()).toUTF8String(upper);
    return upper;
}

std::string Utils::SplitThousands(int count)
{
    if (!thousandsFormatter)
        thousandsFormatter = MakeThousandsFormatter(culture);
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = thousandsFormatter->formatInt(count, status).toString(status);
    if (U_FAILURE(status))
        return std::to_string(count);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string Utils::SecondsToTimeString(int secs, bool atLeastTwoDigits)
{
    const int h = secs >= 3600 ? secs / 3600 : 0;
    const int m = secs >= 3600 ? (secs / 60) % 60 : (secs >= 60 ? secs / 60 : 0);
    const int s = secs % 60;
    if (h > 0)
        return std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
    return (atLeastTwoDigits ? TwoDigits(m) : std::to_string(m)) + ":" + TwoDigits(s);
}

std::string Utils::FormatOne(std::string_view key, std::string_view value)
{
    std::string text = engine::Localization::Get(key);
    if (const size_t at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, value);
    return text;
}

std::string Utils::GetTimeStringUntil(engine::DateTime date)
{
    const int64_t ticks = date.Ticks() - engine::WallClock::Now().Ticks();
    // Whole seconds toward zero, so a span just short of a minute never shows as the full minute.
    const int64_t totalSeconds = ticks / engine::DateTime::TicksPerSecond;
    const int64_t s = std::llabs(totalSeconds % 60);
    const int64_t m = std::llabs(totalSeconds / 60 % 60);
    const int64_t h = std::llabs(totalSeconds / 3600 % 24);
    constexpr int64_t TicksPerHour = engine::DateTime::TicksPerSecond * 3600;
    if (ticks < TicksPerHour)
        return TwoDigits(m) + ":" + TwoDigits(s);
    return std::to_string(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

float Utils::ParseFloatWithDefault(std::string_view s, float defaultValue)
{
    s = TrimBlanks(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    } else if (!s.empty() && (s.back() == '-' || s.back() == '+')) {
        negative = s.back() == '-';
        s.remove_suffix(1);
    }
    const auto plain = PlainDecimal(s);
    if (!plain)
        return defaultValue;
    float value = 0;
    const auto [end, error] = std::from_chars(plain->data(), plain->data() + plain->size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != plain->data() + plain->size())
        return defaultValue;
    return negative ? -value : value;
}

int Utils::ParseIntWithDefault(std::string_view s, int defaultValue) { return ParseWhole<int>(s).value_or(defaultValue); }

int64_t Utils::ParseLongWithDefault(std::string_view s, int64_t defaultValue)
{
    return ParseWhole<int64_t>(s).value_or(defaultValue);
}

std::vector<std::string> Utils::Split(std::string_view text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

void Utils::LogError(std::string_view msg) { engine::Log::Warning(msg); }

std::string Utils::ToCountryCode(std::string_view systemLanguage, std::string_view defaultCode)
{
    const auto& codes = CountryCodes();
    const auto found = codes.find(systemLanguage);
    return std::string(found == codes.end() ? defaultCode : found->second);
}

void Utils::CreateRandomMapping(int size)
{
    listRandomMapping.clear();
    for (int i = 0; i < size; ++i)
        listRandomMapping.insert(listRandomMapping.begin() + engine::Random::Range(0, i + 1), i);
}

float Utils::GetSignedDistOfPointFromLine(engine::Vec2 vA0, engine::Vec2 vA1, engine::Vec2 point)
{
    const engine::Vec2 d = engine::math::Normalized(vA1 - vA0);
    const engine::Vec2 n(d.y, -d.x);
    return n.x * point.x + n.y * point.y - (n.x * vA0.x + n.y * vA0.y);
}

void Utils::Get2Perpendicalur(engine::Vec3 n, engine::Vec3& perp1, engine::Vec3& perp2)
{
    perp1 = engine::math::Normalized(engine::math::Cross(engine::Vec3(1, 1, 1), n));
    perp2 = engine::math::Normalized(engine::math::Cross(perp1, n));
}

void Utils::Reset()
{
    SetCulture("");
    listRandomMapping.clear();
}

} // namespace game
