#pragma once
// MakeTempFolder: a new empty folder in the system's temporary folder, named bf-STEM-XXXXXX with
// a suffix that no other process or test holds (several checkouts test at once on one machine,
// so a fixed name would be shared). The caller removes it.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

inline std::filesystem::path MakeTempFolder(std::string_view stem) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("bf-" + std::string(stem) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    return pattern;
}
