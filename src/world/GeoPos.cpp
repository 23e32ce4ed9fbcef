#include "world/GeoPos.h"

#include "core/Utils.h"

#include "engine/base/Utf8.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace game {

using engine::Quat;
using engine::Vec2;
using engine::Vec3;

const GeoPos GeoPos::zeroPoint {};
engine::Handle<engine::SceneObject> GeoPos::pivotGlobe;
std::array<char16_t, GeoPos::BufferSize> GeoPos::buf {};

namespace {

using engine::Utf8;

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

bool IsDegreeMark(char16_t c) { return c == u'\u00B0' || c == u'\u00BA'; }

bool IsMinuteMark(char16_t c) { return c == u'\'' || c == u'\u2019' || c == u'\u2032'; }

std::vector<std::string_view> Split(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t end = s.find(separator); end != std::string_view::npos; end = s.find(separator, start)) {
        parts.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    parts.push_back(s.substr(start));
    return parts;
}

std::string_view TrimCommas(std::string_view s)
{
    const size_t first = s.find_first_not_of(',');
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(',') - first + 1);
}

// Byte offset of the last blank among the first UTF-16 characters that fit the parsers' buffer.
size_t LastBlankWithinBuffer(std::string_view s)
{
    size_t last = std::string_view::npos;
    size_t units = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        units += Utf8::Utf16Length(Utf8::DecodeAt(s, i));
        if (units > GeoPos::BufferSize)
            break;
        if (s[at] == ' ')
            last = at;
    }
    return last;
}

std::string WholeDegrees(float degrees)
{
    // Formatted as a float: a cast to int of a huge or undefined value would be undefined itself.
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", std::trunc(std::fabs(degrees)));
    return text;
}

} // namespace

GeoPos::GeoPos(float lat, float lon, float alt)
    : longitude(lon)
    , lattitude(lat)
    , altitude(alt)
{
}

GeoPos::GeoPos(std::string_view gps) { *this = Parse(gps); }

GeoPos::GeoPos(Vec3 worldPos) { SetEuclidianPos(worldPos); }

GeoPos GeoPos::GetElevated(float newAltitude) const { return GeoPos(lattitude, longitude, newAltitude); }

GeoPos GeoPos::Elevate(float height) const { return GeoPos(lattitude, longitude, altitude + height); }

GeoPos GeoPos::operator-(const GeoPos& other) const
{
    return GeoPos(lattitude - other.lattitude, longitude - other.longitude, altitude - other.altitude);
}

std::string GeoPos::ToString() const
{
    return WholeDegrees(lattitude) + (lattitude >= 0 ? "\u00B0N " : "\u00B0S ") + WholeDegrees(longitude) +
        (longitude >= 0 ? "\u00B0E" : "\u00B0W");
}

Vec3 GeoPos::GetEuclidianPos() const
{
    const float r = earthRadius + altitude;
    const float lat = lattitude * Deg2Rad;
    const float lon = longitude * Deg2Rad;
    return Vec3(r * std::cos(lat) * std::sin(lon), r * std::sin(lat), -r * std::cos(lat) * std::cos(lon));
}

void GeoPos::SetEuclidianPos(Vec3 pos)
{
    const float m = engine::math::Length(pos);
    if (m == 0) {
        *this = GeoPos();
        return;
    }
    const Vec3 n = pos / m;
    longitude = std::atan2(-n.x, -n.z) * -Rad2Deg;
    // Rounding can put n.y a hair beyond 1 at the poles, where asin has no value.
    lattitude = std::asin(std::clamp(n.y, -1.0f, 1.0f)) * Rad2Deg;
    altitude = m - earthRadius;
}

Vec3 GeoPos::GetWorldPos() const
{
    const Vec3 local = GetEuclidianPos();
    const engine::SceneObject* globe = pivotGlobe.Get();
    return globe ? globe->GetNode().TransformPoint(local) : local;
}

Vec3 GeoPos::GetScreenPos() const
{
    const engine::Camera* camera = engine::Camera::Main();
    return camera ? camera->WorldToScreenPoint(GetWorldPos()) : Vec3(0);
}

Vec2 GeoPos::GetUV() const { return Vec2((longitude + 180) / 360, (90 - lattitude) / 180); }

Quat GeoPos::GetOrientation() const { return engine::math::Euler(lattitude, -longitude, 0); }

Quat GeoPos::GetOrientationXZ() const { return GetOrientation() * engine::math::AngleAxis(-90, Vec3(1, 0, 0)); }

void GeoPos::FromOrientation(Quat q, float alt)
{
    const Vec3 euler = engine::math::EulerAngles(q);
    lattitude = euler.x;
    longitude = -euler.y;
    altitude = alt;
}

float GeoPos::GetDistTo(const GeoPos& pos) const
{
    // Surface points: the distance ignores altitudes, and an altitude of -6 would leave no direction.
    const Vec3 a = GetElevated(0).GetEuclidianPos();
    const Vec3 b = pos.GetElevated(0).GetEuclidianPos();
    const double sine = engine::math::Length(engine::math::Cross(a, b));
    const double radians = std::atan2(sine, double(engine::math::Dot(a, b)));
    return float(radians * (180 / std::numbers::pi) / 360 * GreatCircle);
}

float GeoPos::GetAngleTo(const GeoPos& pos) const
{
    return HeadingOfLocal(engine::math::Inverse(GetOrientation()) * (pos.GetEuclidianPos() - GetEuclidianPos()));
}

float GeoPos::GetBearingFromDir(Vec3 dir) const
{
    return HeadingOfLocal(engine::math::Inverse(GetOrientation()) * dir);
}

float GeoPos::HeadingOfLocal(Vec3 local) const
{
    const float flat = engine::math::Length(Vec2(local.x, local.y));
    // Straight up or down (or no direction at all) has no heading; the rest would be rounding noise.
    if (flat <= 1e-4f * engine::math::Length(local))
        return 0;
    return std::atan2(-local.x / flat, local.y / flat) * Rad2Deg;
}

Vec3 GeoPos::GetDirFromBearing(float bearing) const
{
    const Quat frame = GetOrientation();
    const float b = bearing * Deg2Rad;
    return std::sin(b) * (frame * Vec3(1, 0, 0)) + std::cos(b) * (frame * Vec3(0, 1, 0));
}

void GeoPos::TurnPivotTowards(engine::Node& pivot) const
{
    const GeoPos at(pivot.Position());
    pivot.SetRotation(at.GetOrientation() * engine::math::AngleAxis(at.GetAngleTo(*this), Vec3(0, 0, 1)));
}

GeoPos GeoPos::Lerp(const GeoPos& geopos1, const GeoPos& geopos2, float t)
{
    const float c = engine::math::Clamp01(t);
    double lon1 = geopos1.longitude;
    const double lon2 = geopos2.longitude;
    // The whole turns at once: stepping 360 at a time never ends on a huge or infinite longitude.
    const double ahead = lon1 - lon2;
    if (ahead > 180 && std::isfinite(ahead))
        lon1 -= 360 * std::ceil((ahead - 180) / 360);
    else if (ahead < -180 && std::isfinite(ahead))
        lon1 += 360 * std::ceil((-180 - ahead) / 360);
    return GeoPos(engine::math::Lerp(geopos1.lattitude, geopos2.lattitude, c), engine::math::Lerp(float(lon1), geopos2.longitude, c),
        engine::math::Lerp(geopos1.altitude, geopos2.altitude, c));
}

GeoPos GeoPos::LerpDirect(const GeoPos& geopos0, const GeoPos& geopos1, float t)
{
    const float c = engine::math::Clamp01(t);
    const Vec3 dir = engine::math::Normalized(
        engine::math::Slerp(geopos0.GetElevated(0).GetEuclidianPos(), geopos1.GetElevated(0).GetEuclidianPos(), c));
    GeoPos result(dir * earthRadius);
    result.altitude = engine::math::Lerp(geopos0.altitude, geopos1.altitude, c);
    return result;
}

float GeoPos::GetAngleFromString(std::string_view s)
{
    size_t count = 0;
    for (size_t i = 0; i < s.size();) {
        const char32_t cp = Utf8::DecodeAt(s, i);
        if (count + Utf8::Utf16Length(cp) > BufferSize)
            break;
        if (cp > 0xFFFF) {
            buf[count++] = char16_t(0xD7C0 + (cp >> 10));
            buf[count++] = char16_t(0xDC00 | (cp & 0x3FF));
        } else {
            buf[count++] = char16_t(cp);
        }
    }
    if (count == 0)
        return 0;

    int degreeMark = -1;
    int minuteMark = -1;
    for (size_t k = 0; k < count; ++k)
        if (buf[k] == u'\u00B0') {
            degreeMark = int(k);
            break;
        }
    float hemisphere = 1;
    float eastWest = 1;
    for (size_t k = 0; k < count; ++k) {
        const char16_t c = buf[k];
        if (IsDegreeMark(c))
            degreeMark = int(k);
        else if (IsMinuteMark(c))
            minuteMark = int(k);
        else if (c == u':')
            (degreeMark >= 0 ? minuteMark : degreeMark) = int(k);
        else if (c == u'S')
            hemisphere = -1;
        else if (c == u'W')
            eastWest = -1;
    }

    // Doubles: a text may hold up to 64 digits, far beyond any integer type.
    const size_t degreeEnd = degreeMark < 0 ? count : size_t(degreeMark);
    double value = 0;
    double divisor = 1;
    bool decimals = false;
    float sign = 1;
    for (size_t k = 0; k < degreeEnd; ++k) {
        const char16_t c = buf[k];
        if (IsDigit(c)) {
            value = value * 10 + (c - u'0');
            if (decimals)
                divisor *= 10;
        } else if (c == u'.') {
            decimals = true;
            divisor = 1;
        } else if (c == u'-') {
            sign = -1;
        }
    }
    double minutes = 0;
    if (minuteMark >= 1)
        for (int k = degreeMark + 1; k < minuteMark; ++k)
            if (IsDigit(buf[k]))
                minutes = minutes * 10 + (buf[k] - u'0');
    return float(sign * hemisphere * eastWest * (value / divisor + minutes / 60));
}

GeoPos GeoPos::Parse(std::string_view gps_string)
{
    auto parts = Split(gps_string, ' ');
    if (parts.size() <= 1)
        parts = Split(gps_string, ',');
    if (parts.size() < 2)
        return zeroPoint;
    const float alt = parts.size() > 2 ? Utils::ParseFloatWithDefault(parts[2], 0) : 0;
    return GeoPos(GetAngleFromString(parts[0]), GetAngleFromString(parts[1]), alt);
}

GeoPos GeoPos::Parse(std::string_view sy, std::string_view sx)
{
    if (sx.empty()) {
        const size_t blank = LastBlankWithinBuffer(sy);
        if (blank != std::string_view::npos && blank >= 1) {
            sx = TrimCommas(sy.substr(blank + 1));
            sy = TrimCommas(sy.substr(0, blank));
        }
    }
    return GeoPos(GetAngleFromString(sy), GetAngleFromString(sx));
}

void GeoPos::Reset()
{
    pivotGlobe.Reset();
    buf.fill(0);
}

} // namespace game
