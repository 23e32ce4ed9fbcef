#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <vector>

namespace game {

// A map from a key to a list of values. A key is present exactly while its list holds a value.
template <class K, class V, class Hash = std::hash<K>>
class MultiDict {
public:
    using Map = std::unordered_map<K, std::vector<V>, Hash>;

    MultiDict() = default;
    explicit MultiDict(size_t capacity) { map.reserve(capacity); }

    void Add(const K& key, const V& value) { map[key].push_back(value); }

    // Removes the first occurrence; false when the key or the value is absent.
    bool Remove(const K& key, const V& value)
    {
        const auto found = map.find(key);
        if (found == map.end())
            return false;
        auto& list = found->second;
        const auto at = std::find(list.begin(), list.end(), value);
        if (at == list.end())
            return false;
        list.erase(at);
        DropIfEmpty(found);
        return true;
    }

    // Removes every occurrence and gives how many there were.
    int RemoveAll(const K& key, const V& value)
    {
        const auto found = map.find(key);
        if (found == map.end())
            return 0;
        const auto removed = std::erase(found->second, value);
        DropIfEmpty(found);
        return static_cast<int>(removed);
    }

    // Drops the key with its whole list.
    bool RemoveKey(const K& key) { return map.erase(key) > 0; }

    int CountAll() const
    {
        size_t total = 0;
        for (const auto& [key, list] : map)
            total += list.size();
        return static_cast<int>(total);
    }

    bool Contains(const K& key, const V& value) const
    {
        const auto found = map.find(key);
        return found != map.end() && std::find(found->second.begin(), found->second.end(), value) != found->second.end();
    }

    bool Contains(const V& value) const
    {
        return std::any_of(map.begin(), map.end(), [&value](const auto& entry) {
            return std::find(entry.second.begin(), entry.second.end(), value) != entry.second.end();
        });
    }

    bool ContainsKey(const K& key) const { return map.contains(key); }
    // The values of key, or null when the key is absent.
    const std::vector<V>* Find(const K& key) const
    {
        const auto found = map.find(key);
        return found == map.end() ? nullptr : &found->second;
    }
    // Number of keys.
    int Count() const { return static_cast<int>(map.size()); }
    void Clear() { map.clear(); }

    typename Map::const_iterator begin() const { return map.begin(); }
    typename Map::const_iterator end() const { return map.end(); }

private:
    void DropIfEmpty(typename Map::iterator entry)
    {
        if (entry->second.empty())
            map.erase(entry);
    }

    Map map;
};

} // namespace game
