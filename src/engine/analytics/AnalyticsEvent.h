#pragma once
// One report to the analytics service: a name ("level-started") and its fields, in order.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

struct AnalyticsEvent {
    std::string name;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
};

}  // namespace engine
