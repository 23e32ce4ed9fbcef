#pragma once

#include "world/GeoPos.h"

#include <optional>
#include <string>
#include <vector>

namespace game {

class City;
class Country;
class NPC;
class WonderInfo;
struct Sight;

// One quiz question. The world model makes the country questions; the quiz reads the cities' sheets into
// the same record.
struct Question {
    enum class Source : int { UNKNOWN = 0, CITY = 1, POSTCARD = 2 };
    enum class Category : int {
        NONE = 0,
        NAME_PLACE = 16,
        NAME_STREET = 17,
        NAME_CHURCH = 18,
        NAME_RIVER = 19,
        NAME_MOUNTAIN = 20,
        NAME_IATA = 21,
        NAME_FOOD = 22,
        PERSON_ARCHITECT = 32,
        PERSON_POLITICS = 33,
        PERSON_HISTORIC = 34,
        NUMBER_YEAR = 48,
        NUMBER_DISTANCE = 49,
        COMPAS_DIRECTION = 50,
        IMAGE_FLAG = 51,
    };
    // How the card hides the picture.
    enum class BlurMode : int { NONE = 0, BLUR = 1, POLY = 2, GREYSCALE = 3 };
    enum class GpsMode : int { UNDEFINED = 0, POINT = 1, FREE = 2, RANDOM = 3 };

    // The city whose sheet holds the question; null for character and country questions.
    City* city = nullptr;
    const Country* country = nullptr;
    std::string question;
    // The explanation shown after the answer.
    std::string answer;
    // The right answer first.
    std::vector<std::string> options;
    Source source = Source::UNKNOWN;
    Category category = Category::NONE;
    int round = 0;
    int requirementLevel = 0;
    const Question* requiredQuestion = nullptr;
    std::string topic;
    const Sight* sight = nullptr;
    NPC* npc = nullptr;
    // Copied from the question box when the card opens.
    WonderInfo* souvenir = nullptr;
    BlurMode blurMode = BlurMode::NONE;
    int order = 0;
    int unesco_id = 0;
    GpsMode gpsMode = GpsMode::UNDEFINED;
    GeoPos geopos;
    int asked_count = 0;
    int indexInList = 0;
    // The sheet row, counting skipped rows: the key a city records the answer under.
    int indexInCSV = 0;
    // Resource path of the picture.
    std::string image;
    // The credit piece of the IMAGE cell; none when the cell names only the file.
    std::optional<std::string> imageCredits;

    // Words of the question, the answer and each option; an empty text counts one.
    int CountWords() const;
};

} // namespace game
