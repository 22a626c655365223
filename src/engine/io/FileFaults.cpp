#include "engine/io/FileFaults.h"

#include <array>

namespace engine {
namespace {

struct Pending {
    FaultKind kind = FaultKind::Fail;
    int times = 0;
};

std::array<Pending, 6>& Faults() {
    static std::array<Pending, 6> faults;
    return faults;
}

}  // namespace

void FileFaults::Inject(WriteStep step, FaultKind kind, int times) {
    Faults()[static_cast<std::size_t>(step)] = {kind, times};
}

void FileFaults::Clear() {
    Faults() = {};
}

bool FileFaults::Take(WriteStep step, FaultKind kind) {
    Pending& p = Faults()[static_cast<std::size_t>(step)];
    if (p.times <= 0 || p.kind != kind) return false;
    --p.times;
    return true;
}

}  // namespace engine
