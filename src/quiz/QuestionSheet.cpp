/*
 * Turns a city's sheet text into a list of questions and keeps each loaded sheet in a static cache
 * searched by name. LoadSheet looks there first, then loads the text, filters and parses its rows,
 * fills in the missing orders and sets the cursor from the city's progress. GetNextQuestionInSheet
 * later moves that cursor around the list. Pictures take a separate path through LoadImage, which
 * shares one decode texture between calls. Code elsewhere holds raw pointers to sheets and
 * questions, so a language change retires sheets instead of freeing them.
 */
#include "quiz/QuestionSheet.h"

#include "core/GameSettings.h"
#include "core/GameState.h"
#include "core/SheetReader.h"
#include "core/Utils.h"
#include "world/City.h"
#include "world/CityController.h"

#include "engine/base/Log.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneObject.h"

#include <algorithm>
#include <climits>

namespace game {

namespace {

using Column = QuestionSheet::Column;

constexpr std::string_view MissingPicture = "images/missing";
constexpr int DecodeSize = 1024;
// Ten cells reach up to OPTION4, index 9, the last column ReadQuestion takes.
constexpr size_t MinCells = 10;
// The picture files Texture::Find tries before the path itself.
constexpr std::string_view PictureExtensions[] = {".png", ".jpg", ".jpeg"};

std::string_view CellOf(const SheetReader& reader, Column column) { return reader.Cell(static_cast<size_t>(column)); }

// Sheet authors escape a quote by doubling it inside the cell's own text.
std::string Unquote(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // Each pair of quotes gives one and a lone quote stays: three in a row give two, the first for
    // the pair and the second for the one left over.
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"')
            ++i;
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit right after "Order", else the one after that; 0 otherwise.
int ReadOrder(std::string_view tags)
{
    const size_t at = tags.find("Order");
    if (at == std::string_view::npos)
        return 0;
    // Only a single digit counts: "Order3" and "Order 3" give 3, "Order12" gives 1, and "Order: 3"
    // gives 0 because its digit stands one place too far.
    for (size_t i = at + 5; i < tags.size() && i < at + 7; ++i)
        if (IsDigit(tags[i]))
            return tags[i] - '0';
    return 0;
}

// The number after "Unesco", else after one more character; 0 otherwise.
int ReadUnescoId(std::string_view tags)
{
    const size_t at = tags.find("Unesco");
    if (at == std::string_view::npos)
        return 0;
    const std::string_view rest = tags.substr(at + 6);
    // INT_MIN marks "no number here", so a written 0 is still taken as the id instead of sending
    // the parse one character further.
    const int id = Utils::ParseIntWithDefault(rest, INT_MIN);
    if (id != INT_MIN)
        return id;
    // The empty test must come first: substr(1) on an empty view throws.
    return rest.empty() ? 0 : Utils::ParseIntWithDefault(rest.substr(1), 0);
}

void ReadImage(std::string_view cell, const std::string& resourceName, Question& q)
{
    std::string file(cell);
    // "POLY:a.jpg:Someone" gives the blur mode, the file "a.jpg" and the credit "Someone";
    // "a.jpg:Someone" gives just the last two. Without a colon the whole cell is the file name,
    // even if it reads "POLY".
    if (cell.find(':') != std::string_view::npos) {
        const std::vector<std::string> pieces = Utils::Split(cell, ':');
        size_t fileAt = 0;
        if (pieces[0] == "POLY" || pieces[0] == "GREY") {
            q.blurMode = pieces[0] == "POLY" ? Question::BlurMode::POLY : Question::BlurMode::GREYSCALE;
            fileAt = 1;
        }
        file = fileAt < pieces.size() ? pieces[fileAt] : std::string();
        q.imageCredits = fileAt + 1 < pieces.size() ? pieces[fileAt + 1] : std::string();
    }
    // The flag test wins over the relative path. For "../x.jpg" the first three characters are
    // cut, giving "images/x.jpg", which relies on the "../" standing at the very start.
    if (file.find("lgflags") != std::string::npos)
        q.image = "flags/" + file;
    else if (file.find("../") != std::string::npos)
        q.image = "images/" + file.substr(3);
    else
        q.image = "images/" + resourceName + "/" + file;
}

// The row tests in order; true when the row becomes a question. Sets stop on a "TODO" row.
bool IsUsableRow(const SheetReader& reader, std::string_view topicFilter, bool& stop)
{
    if (reader.CellCount() < 2)
        return false;
    const std::string_view tags = CellOf(reader, Column::TAGS);
    if (tags == SheetReader::StopTodo) {
        stop = true;
        return false;
    }
    if (tags == "SKIP" || reader.CellCount() < MinCells)
        return false;
    if (!topicFilter.empty() && CellOf(reader, Column::TOPIC) != topicFilter)
        return false;
    if (CellOf(reader, Column::GEOPOS).find("Dont use.") != std::string_view::npos)
        return false;
    return !CellOf(reader, Column::IMAGE).empty();
}

Question ReadQuestion(const SheetReader& reader, const std::string& resourceName, City* city, int indexInList, int row)
{
    Question q;
    q.question = Unquote(CellOf(reader, Column::QUESTION));
    q.answer = Unquote(CellOf(reader, Column::ABOUT));
    // The first empty option ends the list: with the second cell empty, the third and fourth are
    // ignored even when filled.
    for (int c = static_cast<int>(Column::OPTION1); c <= static_cast<int>(Column::OPTION4); ++c) {
        const std::string_view option = reader.Cell(static_cast<size_t>(c));
        if (option.empty())
            break;
        q.options.push_back(Unquote(option));
    }
    ReadImage(CellOf(reader, Column::IMAGE), resourceName, q);
    const std::string_view tags = CellOf(reader, Column::TAGS);
    q.order = ReadOrder(tags);
    q.unesco_id = ReadUnescoId(tags);
    q.geopos = QuestionSheet::ReadGeoPos(city, CellOf(reader, Column::GEOPOS), q.gpsMode);
    q.city = city;
    q.round = 1;
    q.requirementLevel = -1;
    // The two indexes differ once a row is skipped: indexInList counts accepted questions from 0,
    // while row counts each row after the header from 1.
    q.indexInList = indexInList;
    q.indexInCSV = row;
    return q;
}

// Unmarked questions follow the last marked one.
void ApplyDefaultOrder(std::vector<Question>& questions)
{
    // The search runs from the back, so the last mark in list order counts, not the highest:
    // orders 2, 0, 5, 0, 3, 0 give a fallback of 4. With no marks at all, every question gets 1.
    const auto lastMarked = std::find_if(questions.rbegin(), questions.rend(), [](const Question& q) { return q.order != 0; });
    const int fallback = lastMarked == questions.rend() ? 1 : lastMarked->order + 1;
    for (Question& q : questions)
        if (q.order == 0)
            q.order = fallback;
}

std::optional<std::string> LoadSheetText(std::string_view name)
{
    const std::string resource = QuestionSheet::ResourceName(name);
    // Without settings the language is not asked for and the English sheet is loaded directly.
    if (GameSettings::Instance()) {
        const std::string lan = engine::Localization::CurrentLanguage();
        if (!lan.empty() && lan != "en") {
            const std::string path = "questions/" + lan + "/" + resource;
            if (auto text = engine::Resources::LoadBytes(path))
                return text;
            engine::Log::Error("Question sheet '" + path + "' not found. Using English.");
        }
    }
    return engine::Resources::LoadBytes("questions/" + resource);
}

void ReadRows(SheetReader& reader, const std::string& resourceName, std::string_view topicFilter, City* city,
    std::vector<Question>& questions)
{
    // The first row is the header and is dropped; a sheet without even that yields no questions.
    if (!reader.ReadRow())
        return;
    bool stop = false;
    for (int row = 1; reader.ReadRow(); ++row) {
        const bool usable = IsUsableRow(reader, topicFilter, stop);
        if (stop)
            return;
        if (usable)
            questions.push_back(ReadQuestion(reader, resourceName, city, static_cast<int>(questions.size()), row));
    }
}

std::string CurrentCityName() { return GameState::currentCity ? GameState::currentCity->Object().Name() : std::string(); }

// Texture::Find would take a raw ".bytes" picture too, into its shared cache; such a picture decodes into
// the one reused texture instead, so the question pictures do not pile up.
bool IsRawPicture(std::string_view path)
{
    // True only when the path resolves to a ".bytes" file that the caller did not name by that
    // extension.
    const auto file = engine::Resources::Locate(path);
    if (!file || file->extension() != ".bytes" || path.ends_with(".bytes"))
        return false;
    // A picture file with one of the usual extensions beside the raw one takes precedence, so the
    // path then goes to Texture::Find.
    return std::none_of(std::begin(PictureExtensions), std::end(PictureExtensions),
        [&](std::string_view extension) { return engine::Resources::Exists(std::string(path) + std::string(extension)); });
}

std::shared_ptr<engine::Texture> Placeholder()
{
    auto placeholder = engine::Texture::Find(MissingPicture);
    return placeholder ? placeholder : engine::Texture::Missing();
}

} // namespace

QuestionSheet& QuestionSheet::LoadSheet(std::string_view name, City* city, std::string_view col0_name)
{
    // Looks under the same name that is stored below, so each topic of one file becomes a sheet of
    // its own. A hit returns the sheet as it stands, with its cursor and the city's counts
    // untouched.
    if (QuestionSheet* cached = FindQuestionSheet(col0_name.empty() ? name : col0_name))
        return *cached;
    std::optional<std::string> text = LoadSheetText(name);
    if (!text) {
        // The dummy is cached below, so this is said once per sheet.
        engine::Log::Error("Question sheet 'questions/" + ResourceName(name) + "' is missing; the city asks the stand-in question");
        return CreateDummySheet(name, city);
    }

    // The cache holds pointers rather than sheets, so references handed out earlier stay valid
    // when the vector grows.
    QuestionSheet& sheet = *alreadyLoadedSheets.emplace_back(std::make_unique<QuestionSheet>());
    sheet.name = col0_name.empty() ? name : col0_name;
    SheetReader reader(std::move(*text));
    ReadRows(reader, ResourceName(name), col0_name, city, sheet.listQuestions);
    // Needs the complete list, because the fallback comes from the last marked question.
    ApplyDefaultOrder(sheet.listQuestions);

    const int count = static_cast<int>(sheet.listQuestions.size());
    // Integer division counts full rounds only: if a round had 5 questions, 23 of them would give
    // 4 rounds.
    sheet.numRounds = count / City::QuestionsPerRound;
    sheet.nextQuestionIdx = 0;
    if (city) {
        // Resumes where the city left off. The value may lie outside the list;
        // GetNextQuestionInSheet checks it before use.
        sheet.nextQuestionIdx = city->progressInRound + city->currentRound * City::QuestionsPerRound;
        city->numValidQuestionsInCSV = count;
        city->numRoundsAvailable = count / City::QuestionsPerRound;
    }
    return sheet;
}

QuestionSheet* QuestionSheet::FindQuestionSheet(std::string_view name)
{
    for (const auto& sheet : alreadyLoadedSheets)
        if (sheet->name == name)
            return sheet.get();
    return nullptr;
}

int QuestionSheet::GetNumQuestionsInSheet(std::string_view name)
{
    const QuestionSheet* sheet = FindQuestionSheet(name);
    return sheet ? static_cast<int>(sheet->listQuestions.size()) : 0;
}

QuestionSheet& QuestionSheet::CreateDummySheet(std::string_view name, City* city)
{
    // numRounds and the cursor keep their 0, and the city's question counts are left as they were.
    QuestionSheet& sheet = *alreadyLoadedSheets.emplace_back(std::make_unique<QuestionSheet>());
    sheet.name = name;
    Question& q = sheet.listQuestions.emplace_back();
    q.question = std::string(name) + " is not yet implemented. Please just answer 'A'.";
    q.answer = "'A' was indeed the right answer!";
    q.image = "images/work_in_progress";
    q.options = {"A", "B", "C", "D"};
    q.city = city;
    q.requirementLevel = -1;
    q.gpsMode = Question::GpsMode::POINT;
    if (city)
        q.geopos = city->geopos;
    return sheet;
}

std::string QuestionSheet::ResourceName(std::string_view name)
{
    std::string resource;
    resource.reserve(name.size());
    // Different names can end at the same resource: "St Gallen" and "St. Gallen" both give
    // "St_Gallen".
    for (const char c : name)
        if (c != '.')
            resource += c == ' ' ? '_' : c;
    return resource;
}

GeoPos QuestionSheet::ReadGeoPos(const City* city, std::string_view s_geopos, Question::GpsMode& gpsMode)
{
    if (s_geopos.empty()) {
        gpsMode = Question::GpsMode::UNDEFINED;
        return GeoPos();
    }
    // Both keywords place the question at the city itself, or at the zero point when there is no
    // city; only the mode tells them apart. Other text that is not empty is parsed as a position.
    if (s_geopos == "GPSRandom" || s_geopos == "GPSFree") {
        gpsMode = s_geopos == "GPSRandom" ? Question::GpsMode::RANDOM : Question::GpsMode::FREE;
        return city ? city->geopos : GeoPos::zeroPoint;
    }
    gpsMode = Question::GpsMode::POINT;
    return GeoPos::Parse(s_geopos, "");
}

std::shared_ptr<engine::Texture> QuestionSheet::LoadImage(std::string_view image_file)
{
    if (!IsRawPicture(image_file)) {
        // A texture found this way is returned without touching lastLoadedImage.
        if (auto texture = engine::Texture::Find(image_file))
            return texture;
    } else if (const auto bytes = engine::Resources::LoadBytes(image_file)) {
        // The placeholder is shared: decoding into it would replace every missing picture.
        if (!lastLoadedImage || lastLoadedImage->Name().find("missing") != std::string::npos)
            lastLoadedImage = std::make_shared<engine::Texture>(DecodeSize, DecodeSize);
        // A failed decode would leave the picture before it showing: take the placeholder instead.
        if (lastLoadedImage->LoadImage(*bytes))
            return lastLoadedImage;
    }
    // Reached when Find gave nothing, when the raw bytes did not load or when they did not decode.
    lastLoadedImage = Placeholder();
    engine::Log::Warning("ERROR IMAGE NOT FOUND: city=" + CurrentCityName() + ", image=" + std::string(image_file));
    return lastLoadedImage;
}

std::shared_ptr<engine::Texture> QuestionSheet::LoadThumbnail(const Question& q)
{
    // Dropping this reference makes a raw picture decode into a new texture, so thumbnails handed
    // out before keep their pixels.
    lastLoadedImage.reset();
    return LoadImage(q.image);
}

void QuestionSheet::OnLanguageChanged()
{
    // The cities' pointers are cleared as well, since a retired sheet stays alive and would
    // otherwise go on being used in the old language.
    ForgetAllSheets();
    for (City* city : CityController::listCities)
        city->sheet = nullptr;
}

void QuestionSheet::ForgetAllSheets()
{
    // Moving the unique_ptrs leaves the sheets at their addresses. Retired sheets pile up here
    // until Reset frees them.
    std::move(alreadyLoadedSheets.begin(), alreadyLoadedSheets.end(), std::back_inserter(forgottenSheets));
    alreadyLoadedSheets.clear();
}

void QuestionSheet::Reset()
{
    // Every sheet reference and question pointer handed out before dangles after this, so none may
    // be used again.
    alreadyLoadedSheets.clear();
    forgottenSheets.clear();
    lastLoadedImage.reset();
}

Question* QuestionSheet::GetNextQuestionInSheet()
{
    // Works on the cached sheet of this name rather than on this object, which may itself be a
    // retired one.
    QuestionSheet* cached = FindQuestionSheet(name);
    if (!cached)
        return nullptr;
    if (cached->listQuestions.empty()) {
        Utils::LogError("Question sheet named '" + name + "' is empty.");
        return nullptr;
    }
    const int count = static_cast<int>(cached->listQuestions.size());
    // A finished round leaves the city's progress negative: start over rather than index before the list.
    if (cached->nextQuestionIdx < 0 || cached->nextQuestionIdx >= count)
        cached->nextQuestionIdx = 0;
    Question* q = &cached->listQuestions[static_cast<size_t>(cached->nextQuestionIdx)];
    // Wraps at the end: with 10 questions, cursor 9 is followed by 0. The pointer returned leads
    // into the list and lasts only while the list is unchanged.
    cached->nextQuestionIdx = (cached->nextQuestionIdx + 1) % count;
    return q;
}

int QuestionSheet::CountWords() const
{
    int words = 0;
    for (const Question& q : listQuestions)
        words += q.CountWords();
    return words;
}

} // namespace game
