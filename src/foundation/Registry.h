#pragma once
// Registry<T>: process-wide lookup of authored assets by name. The scene assembly, the audio
// library and the level reader fill the registries at start-up (level and unit group templates,
// pools, sound cues, sprites); the game design loader resolves the names written in the data
// files through them.
//
//   Registry<engine::ObjectTemplate>::Register("level_1", levelTemplate);
//   const engine::ObjectTemplate* t = Registry<engine::ObjectTemplate>::Find("level_1");
//
// Entries live until Clear; a second Register under the same name replaces the first.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/ObjectTemplate.h"

namespace game {

template <class T>
class Registry {
public:
    static void Register(std::string name, T value) {
        Entries()[std::move(name)] = std::move(value);
    }
    // The entry, or none. Valid until the entry is replaced or the registry cleared.
    static const T* Find(std::string_view name) {
        auto& entries = Entries();
        auto it = entries.find(name);
        return it == entries.end() ? nullptr : &it->second;
    }
    static std::size_t Count() { return Entries().size(); }
    static void Clear() { Entries().clear(); }

private:
    static std::map<std::string, T, std::less<>>& Entries() {
        static std::map<std::string, T, std::less<>> entries;
        return entries;
    }
};

using TemplateRegistry = Registry<engine::ObjectTemplate>;

// Registers a template under its own name.
inline void RegisterTemplate(const engine::ObjectTemplate& objectTemplate) {
    TemplateRegistry::Register(objectTemplate.Name(), objectTemplate);
}

}  // namespace game
