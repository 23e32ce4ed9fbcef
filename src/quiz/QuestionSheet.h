#pragma once

#include "world/GeoPos.h"
#include "world/Question.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Texture;
}

namespace game {

class City;

// One city's multiple-choice questions, read from its sheet "questions/<resource name>" (or the copy of
// the player's language) and cached until the language changes. Pictures decode into one shared texture.
class QuestionSheet {
public:
    enum class Column : int {
        TOPIC = 0,
        GEOPOS = 1,
        TAGS = 2,
        QUESTION = 3,
        ABOUT = 4,
        IMAGE = 5,
        OPTION1 = 6,
        OPTION2 = 7,
        OPTION3 = 8,
        OPTION4 = 9,
        OPTION5 = 10,
    };

    // The name the sheet was loaded under, or its topic filter.
    std::string name;
    std::vector<Question> listQuestions;
    int numRounds = 0;
    int nextQuestionIdx = 0;

    // The texture raw pictures are decoded into; every decode overwrites the one before.
    static inline std::shared_ptr<engine::Texture> lastLoadedImage;

    // The cached sheet, else the language's sheet, else the English one, else the dummy sheet. city may
    // be null; a non-empty col0_name keeps only the rows of that topic and names the sheet after it.
    static QuestionSheet& LoadSheet(std::string_view name, City* city, std::string_view col0_name);
    // The first cached sheet of that name; null when none is.
    static QuestionSheet* FindQuestionSheet(std::string_view name);
    // 0 when no sheet of that name is cached.
    static int GetNumQuestionsInSheet(std::string_view name);
    // The one question that stands in for a sheet without a file; cached under name.
    static QuestionSheet& CreateDummySheet(std::string_view name, City* city);
    // "St. Gallen" is the resource "St_Gallen".
    static std::string ResourceName(std::string_view name);
    // The position a GEOPOS cell gives and how the question uses it.
    static GeoPos ReadGeoPos(const City* city, std::string_view s_geopos, Question::GpsMode& gpsMode);

    // A texture resource at the path, else the raw picture there decoded into lastLoadedImage, else the
    // placeholder "images/missing" (logged). Never null.
    static std::shared_ptr<engine::Texture> LoadImage(std::string_view image_file);
    // As LoadImage, but a decoded picture gets a texture of its own.
    static std::shared_ptr<engine::Texture> LoadThumbnail(const Question& q);

    // Forgets every sheet and every city's reference to one, so that each loads again in the new language.
    static void OnLanguageChanged();
    // Empties the cache. A forgotten sheet stays alive, so a reference someone still holds stays valid.
    static void ForgetAllSheets();
    // Frees every sheet and the decode texture; for tests.
    static void Reset();

    // The cached sheet of this one's name steps on: its question at the cursor, or null when none is
    // cached or it has no questions (logged).
    Question* GetNextQuestionInSheet();
    int CountWords() const;

private:
    static inline std::vector<std::unique_ptr<QuestionSheet>> alreadyLoadedSheets;
    static inline std::vector<std::unique_ptr<QuestionSheet>> forgottenSheets;
};

} // namespace game
