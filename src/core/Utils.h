#pragma once

#include "engine/base/DateTime.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FieldReader;
class Label;
class Material;
}

namespace game {

// Helpers shared across the game. Interface positions are in UI screen units: origin at the screen
// centre, 1536 units for the full screen height and the same scale across, y up.
class Utils {
public:
    static constexpr float UiScreenHeight = 1536;

    // Pixel position to UI screen units and back, for the screen's current size; z is kept.
    static engine::Vec3 ScreenToUiScreen(engine::Vec3 p);
    static engine::Vec3 UiScreenToScreen(engine::Vec3 p);

    // Positions between the interface and the globe. The UI camera is the interface root's; the main
    // camera is the engine's main camera, which the globe camera becomes. Without the camera asked
    // for, the getters give zero and the setter does nothing.
    static void SetUiPositionOfUiPivot(engine::Node& pivot, engine::Vec3 uiScreenPos);
    static engine::Vec3 GetUiPositionFromWorldPos(engine::Vec3 worldPos);
    static engine::Vec3 GetUiPositionOfWorldPivot(const engine::Node& pivot);
    static engine::Vec3 GetUiPositionOfUiPivot(const engine::Node& pivot);
    // The point 3 world units along the main camera's ray through the interface node.
    static engine::Vec3 GetWorldPosOfUiPivot(const engine::Node& pivot);

    // The first node below root (root excluded) with this name, depth first in child order.
    static engine::Node* Find(const engine::Node& root, std::string_view name);
    template <class T>
    static T* Find(const engine::Node& root, std::string_view name)
    {
        const engine::Node* node = Find(root, name);
        return node ? node->Object().GetComponent<T>() : nullptr;
    }
    // As Find, with a name that contains the text (case-sensitive).
    static engine::Node* FindContains(const engine::Node& root, std::string_view name);
    static void SetLayerInSubtree(engine::Node& root, int layer);
    static void SetMaterialInSubtree(engine::Node& root, const std::shared_ptr<engine::Material>& mat);
    // Swaps each renderer's shared material for the one of the list with the same name.
    static void SubstituteMaterials(engine::Node& root, const std::vector<std::shared_ptr<engine::Material>>& materials);
    // The shared material a scene-set field names by path; null when the field is absent.
    static std::shared_ptr<engine::Material> ReadMaterial(engine::FieldReader& fields, std::string_view key);
    // Without the blanks (spaces, tabs, line ends) at either end.
    static std::string_view Trim(std::string_view text);
    // Every piece between separators, empty ones included; "" gives one empty piece.
    static std::vector<std::string> Split(std::string_view text, char separator);
    // Equal but for the case of ASCII letters, as names in sheets are matched.
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    // Capitals of UTF-8 text by the full case mapping, so "ä" becomes "Ä" and "ß" "SS".
    static std::string ToUpper(std::string_view text);
    // Leaves the label alone when it already reads as value (a text that is no number reads as 0).
    static void SetLabelInt(engine::Label& label, int value);

    // Culture of the numbers shown to the player, as a code such as "de-DE"; empty for the invariant
    // culture, which groups with ",". The menu sets it when it picks the player's culture.
    static void SetCulture(std::string_view cultureCode);
    static const std::string& Culture();
    // count with group separators and no decimals, in the player's culture.
    static std::string SplitThousands(int count);

    // "h:mm:ss" from an hour up; below, "mm:ss" with two-digit minutes when asked, else "m:ss".
    static std::string SecondsToTimeString(int secs, bool atLeastTwoDigits);
    // The translation of key with its "{0}" replaced by value.
    static std::string FormatOne(std::string_view key, std::string_view value);
    // Time from now until date without sign: "mm:ss" under an hour, else "h:mm:ss" with the hours of
    // the day (whole days are dropped).
    static std::string GetTimeStringUntil(engine::DateTime date);

    // Invariant-culture parsing. Floats accept blanks around, a leading or trailing sign, a decimal
    // point and "," group separators but no exponent; whole numbers accept blanks and a leading sign.
    static float ParseFloatWithDefault(std::string_view s, float defaultValue);
    static int ParseIntWithDefault(std::string_view s, int defaultValue);
    static int64_t ParseLongWithDefault(std::string_view s, int64_t defaultValue);

    static void LogError(std::string_view msg);
    // The culture code of a system language as the engine names it ("German" -> "de-DE").
    static std::string ToCountryCode(std::string_view systemLanguage, std::string_view defaultCode);

    // A random order of 0 .. size-1, left in RandomMapping() for the caller to read at once.
    static void CreateRandomMapping(int size);
    static const std::vector<int>& RandomMapping() { return listRandomMapping; }

    // Positive to the right of the direction of travel from vA0 to vA1.
    static float GetSignedDistOfPointFromLine(engine::Vec2 vA0, engine::Vec2 vA1, engine::Vec2 point);
    // Two unit vectors perpendicular to n (zero when n is parallel to (1, 1, 1)).
    static void Get2Perpendicalur(engine::Vec3 n, engine::Vec3& perp1, engine::Vec3& perp2);

    // Back to the invariant culture and an empty mapping.
    static void Reset();

private:
    static inline std::vector<int> listRandomMapping;
};

} // namespace game
