#pragma once
// SDictionary<K, V>: a hash map that content authors fill in as a list of key/value pairs.
//
// The stored form is the list `_list`; the map is rebuilt from it after reading
// (OnAfterDeserialize) and the list from the map before writing (OnBeforeSerialize). A pair with
// a missing (null) or repeated key is left out of the map and marked in the list ("Null Key",
// "Repeating Key"), and `_error` is set; while `_error` is set a write keeps the list exactly as
// the author wrote it, so faulty entries stay visible until they are fixed instead of being
// dropped by the next save.
//
// The map enumerates in insertion order, so a rebuilt list keeps the authored order.
//
// JSON form: {"_list": [{"key": k, "value": v, "_errorCode": ""}, ...], "_error": false}; K and
// V need nlohmann/json conversions. Writing works on a const dictionary: the list is the
// dictionary's stored form, not part of its value.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

template <class K, class V, class Hash = std::hash<K>>
class SDictionary {
public:
    struct Pair {
        K key{};
        V value{};
        std::string _errorCode;  // "", "Null Key" or "Repeating Key"
    };

    static constexpr const char* kNullKey = "Null Key";
    static constexpr const char* kRepeatingKey = "Repeating Key";

    SDictionary() = default;

    // Map operations.
    std::size_t Count() const { return entries_.size(); }
    bool ContainsKey(const K& key) const { return index_.contains(key); }
    // Adds a new key; false (nothing changed) when the key is already present.
    bool Add(const K& key, V value) {
        if (index_.contains(key)) return false;
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return true;
    }
    // Adds or replaces.
    V& operator[](const K& key) {
        if (auto it = index_.find(key); it != index_.end()) return entries_[it->second].second;
        Add(key, V{});
        return entries_.back().second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const std::size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        for (auto& [k, i] : index_)
            if (i > at) --i;
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // Before the object is written.
    void OnBeforeSerialize() const {
        if (_error) return;
        _list.clear();
        for (const auto& [key, value] : entries_) _list.push_back(Pair{key, value, {}});
    }

    // After the object has been read.
    void OnAfterDeserialize() {
        _error = false;
        Clear();
        for (Pair& pair : _list) {
            pair._errorCode.clear();
            if (IsNull(pair.key)) {
                pair._errorCode = kNullKey;
                _error = true;
                continue;
            }
            if (ContainsKey(pair.key)) {
                pair._errorCode = kRepeatingKey;
                _error = true;
                continue;
            }
            try {
                Add(pair.key, pair.value);
            } catch (const std::exception&) {
                // A key that cannot be stored (its hash failed, memory ran out): keep what was
                // added so far, stop here.
                _error = true;
                break;
            }
        }
    }

    // The stored form; see the top of the file.
    mutable std::vector<Pair> _list;
    bool _error = false;

private:
    static bool IsNull(const K& key) {
        if constexpr (requires { key == nullptr; })
            return key == nullptr;
        else
            return false;
    }

    std::vector<std::pair<K, V>> entries_;
    std::unordered_map<K, std::size_t, Hash> index_;
};

template <class K, class V, class H>
void to_json(nlohmann::json& j, const SDictionary<K, V, H>& dictionary) {
    dictionary.OnBeforeSerialize();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& pair : dictionary._list)
        list.push_back({{"key", pair.key}, {"value", pair.value}, {"_errorCode", pair._errorCode}});
    j = nlohmann::json{{"_list", std::move(list)}, {"_error", dictionary._error}};
}

// A missing "_list" reads as empty; each pair needs "key" and "value" (nlohmann/json throws
// json::exception, naming the problem, when one is missing or of the wrong type).
template <class K, class V, class H>
void from_json(const nlohmann::json& j, SDictionary<K, V, H>& dictionary) {
    std::vector<typename SDictionary<K, V, H>::Pair> list;
    if (j.contains("_list")) {
        for (const nlohmann::json& item : j.at("_list")) {
            typename SDictionary<K, V, H>::Pair pair;
            item.at("key").get_to(pair.key);
            item.at("value").get_to(pair.value);
            if (item.contains("_errorCode")) item.at("_errorCode").get_to(pair._errorCode);
            list.push_back(std::move(pair));
        }
    }
    dictionary._list = std::move(list);
    dictionary._error = j.value("_error", false);
    dictionary.OnAfterDeserialize();
}

}  // namespace game
