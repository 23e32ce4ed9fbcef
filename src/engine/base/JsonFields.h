#pragma once

#include "engine/base/Log.h"
#include "engine/base/NoThrow.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Reads a JSON object into a plain record by field name. A missing field keeps its default; a field of
// the wrong type keeps its default and logs a warning naming the source, the record and the field, so
// one bad value from outside costs that value and nothing else.
class JsonFields {
public:
    JsonFields(const nlohmann::json& object, std::string source, std::string record)
        : object(object), source(std::move(source)), record(std::move(record))
    {
    }

    // bool, integers, float, double, std::string and lists of them.
    template <class T>
    void Read(std::string_view name, T& field) const
    {
        const nlohmann::json* value = Find(name);
        if (value && !Assign(*value, field))
            WrongType(name, TypeName<T>());
    }

    // A nested record, read by readRecord(JsonFields&, Record&).
    template <class Record, class Reader>
    void ReadRecord(std::string_view name, Record& field, Reader&& readRecord) const
    {
        const nlohmann::json* value = Find(name);
        if (!value)
            return;
        if (!value->is_object()) {
            WrongType(name, "an object");
            return;
        }
        readRecord(JsonFields(*value, source, record + "." + std::string(name)), field);
    }

    // A list of records; an element that is no object is left out with a warning.
    template <class Record, class Reader>
    void ReadRecords(std::string_view name, std::vector<Record>& field, Reader&& readRecord) const
    {
        const nlohmann::json* value = Find(name);
        if (!value)
            return;
        if (!value->is_array()) {
            WrongType(name, "a list");
            return;
        }
        std::vector<Record> records;
        for (size_t i = 0; i < value->size(); ++i) {
            const std::string element = std::string(name) + "[" + std::to_string(i) + "]";
            if (!(*value)[i].is_object()) {
                WrongType(element, "an object");
                continue;
            }
            Record item {};
            readRecord(JsonFields((*value)[i], source, record + "." + element), item);
            records.push_back(std::move(item));
        }
        field = std::move(records);
    }

    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    const std::string& Source() const { return source; }

    // Parses text and reads its top object into a record. An error naming the source (and no record)
    // when the text is no JSON object; nothing is thrown past it.
    template <class Record, class Reader>
    static std::optional<Record> Parse(std::string_view text, const std::string& source, const std::string& recordName,
        Reader&& readRecord)
    {
        return NoThrow(source, [&]() -> std::optional<Record> {
            const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
            if (document.is_discarded()) {
                Log::Error(source + ": not JSON");
                return std::nullopt;
            }
            if (!document.is_object()) {
                Log::Error(source + ": " + recordName + " is no JSON object");
                return std::nullopt;
            }
            Record result {};
            readRecord(JsonFields(document, source, recordName), result);
            return result;
        });
    }

private:
    const nlohmann::json* Find(std::string_view name) const
    {
        const auto found = object.find(name);
        return found == object.end() ? nullptr : &*found;
    }

    void WrongType(std::string_view name, std::string_view expected) const
    {
        Log::Warning(source + ": " + record + "." + std::string(name) + " is not " + std::string(expected) +
            "; it keeps its default");
    }

    template <class T>
    static bool Assign(const nlohmann::json& value, T& field)
    {
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.is_boolean())
                return false;
            field = value.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!value.is_number_integer())
                return false;
            if constexpr (std::is_signed_v<T>) {
                const auto number = value.get<std::int64_t>();
                if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
                    return false;
                if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                    number > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
                    return false;
                field = static_cast<T>(number);
            } else {
                if (!value.is_number_unsigned())
                    return false;
                const auto number = value.get<std::uint64_t>();
                if (number > static_cast<std::uint64_t>(std::numeric_limits<T>::max()))
                    return false;
                field = static_cast<T>(number);
            }
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!value.is_number())
                return false;
            field = value.get<T>();
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!value.is_string())
                return false;
            field = value.get<std::string>();
        } else {
            static_assert(IsVector<T>::value, "JsonFields reads bool, numbers, strings and lists of them");
            if (!value.is_array())
                return false;
            T list;
            for (const nlohmann::json& element : value) {
                typename T::value_type item {};
                if (!Assign(element, item))
                    return false;
                list.push_back(std::move(item));
            }
            field = std::move(list);
        }
        return true;
    }

    template <class T>
    struct IsVector : std::false_type {};
    template <class T>
    struct IsVector<std::vector<T>> : std::true_type {};

    template <class T>
    static const char* TypeName()
    {
        if constexpr (std::is_same_v<T, bool>)
            return "true or false";
        else if constexpr (std::is_integral_v<T>)
            return "a whole number in range";
        else if constexpr (std::is_floating_point_v<T>)
            return "a number";
        else if constexpr (std::is_same_v<T, std::string>)
            return "a string";
        else
            return "a list of the right values";
    }

    const nlohmann::json& object;
    std::string source;
    std::string record;
};

} // namespace engine
