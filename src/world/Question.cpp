#include "world/Question.h"

#include "core/Utils.h"

#include <algorithm>

namespace game {

namespace {

int CountPieces(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), ' ')) + 1; }

} // namespace

int Question::CountWords() const
{
    std::string text(Utils::Trim(question));
    for (size_t at = text.find("  "); at != std::string::npos; at = text.find("  ", at))
        text.erase(at, 1);
    int words = CountPieces(text) + CountPieces(answer);
    for (const std::string& option : options)
        words += CountPieces(option);
    return words;
}

} // namespace game
