#include "engine/core/Routine.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

// A routine's slot is kept in two packed arrays by slot index. What the frame's walk reads
// (state, wait, the coroutine to resume) is in Slots(), two slots a cache line: a fight resumes
// every unit's state routine every frame. Who owns the routine, its frame, generation and wait
// condition are in Owners(), read on start, stop and when a condition is polled. Start grows
// both together.
struct Slot {
    std::coroutine_handle<> leaf;
    std::int64_t waitFrame = 0;
    double until = 0;
    WaitKind kind = WaitKind::NextFrame;
    bool used = false;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};
struct SlotOwner {
    std::coroutine_handle<> root;
    Component* owner = nullptr;
    std::uint32_t generation = 1;
    WaitUntil condition{};
};

// Room for the routines of a large fight from the start, so that they do not grow in play.
constexpr std::size_t kReservedSlots = 4096;

template <class T>
std::vector<T> Reserved() {
    std::vector<T> v;
    v.reserve(kReservedSlots);
    return v;
}
std::vector<Slot>& Slots() {
    static std::vector<Slot> slots = Reserved<Slot>();
    return slots;
}
std::vector<SlotOwner>& Owners() {
    static std::vector<SlotOwner> owners = Reserved<SlotOwner>();
    return owners;
}
// At least the number of routines waiting for the end of the frame (an upper bound: a routine
// stopped while it waits is counted until the next end of frame). Almost no frame has one, and
// then the end of the frame need not walk every slot. SetWait counts a new wait; TickEndOfFrame
// starts the count again with what it leaves waiting.
std::size_t endOfFrameWaits = 0;

std::vector<std::uint32_t>& FreeSlots() {
    static std::vector<std::uint32_t> free = Reserved<std::uint32_t>();
    return free;
}

}  // namespace

void RoutineScheduler::Free(std::uint32_t index) {
    Slot& s = Slots()[index];
    SlotOwner& o = Owners()[index];
    std::coroutine_handle<> root = o.root;
    Component* owner = o.owner;
    o.root = {};
    s.leaf = {};
    s.used = false;
    o.owner = nullptr;
    if (++o.generation == 0) o.generation = 1;
    if (owner) owner->routineSlots_.erase(index);
    FreeSlots().push_back(index);
    // Last: destroying the frame runs destructors that may start or stop other routines.
    if (root) root.destroy();
}

namespace {
bool Ready(std::uint32_t index, std::int64_t frame) {
    const Slot& s = Slots()[index];
    if (frame <= s.waitFrame) return false;
    switch (s.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return Time::GameTime() >= s.until;
        case WaitKind::RealSeconds:
            return Time::UnscaledTime() >= s.until;
        case WaitKind::Until: {
            const WaitUntil& condition = Owners()[index].condition;
            return condition.done(condition.context);
        }
        case WaitKind::EndOfFrame:  // resumed by TickEndOfFrame instead
            return false;
    }
    return false;
}

}  // namespace

void RoutineScheduler::Resume(std::uint32_t index) {
    auto& slots = Slots();
    slots[index].running = true;
    try {
        std::coroutine_handle<> leaf = slots[index].leaf;
        leaf.resume();
    } catch (...) {
        Slots()[index].running = false;
        Free(index);
        throw;
    }
    Slot& s = Slots()[index];  // the vector may have grown while it ran
    s.running = false;
    if (s.finished || s.stopRequested) Free(index);
}

namespace {
// Frames are rounded up to 64-byte classes; freed frames wait on a per-class list. An empty list
// is refilled with a block of frames at once, so more routines alive than ever before cost one
// allocation per block rather than one per routine. Frames over 4 KiB (never seen in the game)
// go straight to the heap.
constexpr std::size_t kFrameClass = 64;
constexpr std::size_t kFrameClasses = 64;
constexpr std::size_t kFramesPerBlock = 32;
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* freeFrames[kFrameClasses] = {};
// The blocks, kept for the process: their frames live on the free lists.
std::vector<std::unique_ptr<std::byte[]>>& FrameBlocks() {
    static auto* blocks = new std::vector<std::unique_ptr<std::byte[]>>();
    return *blocks;
}
std::size_t FrameClass(std::size_t size) {
    return (size + kFrameClass - 1) / kFrameClass;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (!freeFrames[c]) {
        const std::size_t bytes = c * kFrameClass;
        std::byte* block = FrameBlocks().emplace_back(new std::byte[bytes * kFramesPerBlock]).get();
        for (std::size_t i = 0; i < kFramesPerBlock; ++i) {
            auto* f = reinterpret_cast<FreeFrame*>(block + i * bytes);
            f->next = freeFrames[c];
            freeFrames[c] = f;
        }
    }
    FreeFrame* f = freeFrames[c];
    freeFrames[c] = f->next;
    return f;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = freeFrames[c];
    freeFrames[c] = f;
}

void Routine::promise_type::WaitAwaiter::await_suspend(Handle) const noexcept {
    RoutineScheduler::SetWait(promise.slot, kind, amount, condition);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle self) noexcept {
    promise_type& p = self.promise();
    if (p.parent) {
        RoutineScheduler::SetLeaf(p.slot, p.parent);
        return p.parent;
    }
    RoutineScheduler::Finish(p.slot);
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    handle_.promise().slot = parent.promise().slot;
    handle_.promise().parent = parent;
    RoutineScheduler::SetLeaf(parent.promise().slot, handle_);
    return handle_;
}

bool RoutineHandle::IsRunning() const {
    return RoutineScheduler::Alive(slot_, generation_) && !Slots()[slot_].stopRequested;
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    auto& slots = Slots();
    std::uint32_t index;
    if (!FreeSlots().empty()) {
        index = FreeSlots().back();
        FreeSlots().pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
        Owners().emplace_back();
    }
    Slot& s = slots[index];
    SlotOwner& o = Owners()[index];
    Routine::Handle h = std::exchange(routine.handle_, {});
    h.promise().slot = index;
    o.root = s.leaf = h;
    o.owner = &owner;
    s.used = true;
    s.finished = s.stopRequested = false;
    s.kind = WaitKind::NextFrame;
    s.waitFrame = Time::FrameCount();
    owner.routineSlots_.push_back(index);
    const RoutineHandle handle(index, o.generation);
    Resume(index);
    return handle;
}

bool RoutineScheduler::Alive(std::uint32_t slot, std::uint32_t generation) {
    const auto& slots = Slots();
    return generation != 0 && slot < slots.size() && slots[slot].used &&
           Owners()[slot].generation == generation && !slots[slot].finished;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!Alive(handle.slot_, handle.generation_)) return;
    Slot& s = Slots()[handle.slot_];
    if (s.running)
        s.stopRequested = true;
    else
        Free(handle.slot_);
}

void RoutineScheduler::StopAllOf(Component& owner) {
    auto& list = owner.routineSlots_;
    for (std::size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        const std::uint32_t index = list[i];
        Slot& s = Slots()[index];
        if (s.running)
            s.stopRequested = true;
        else
            Free(index);
    }
}

void RoutineScheduler::Tick() {
    const std::int64_t frame = Time::FrameCount();
    const std::size_t n = Slots().size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Slot& s = Slots()[i];
        if (!s.used || s.running || s.finished || s.stopRequested) continue;
        if (Ready(i, frame)) Resume(i);
    }
}

void RoutineScheduler::TickEndOfFrame() {
    if (endOfFrameWaits == 0) return;
    // Waits set from here on (by the routines resumed below) are counted by SetWait.
    endOfFrameWaits = 0;
    const std::size_t n = Slots().size();
    for (std::uint32_t i = 0; i < n; ++i) {
        const Slot& s = Slots()[i];
        if (!s.used || s.finished || s.kind != WaitKind::EndOfFrame) continue;
        if (s.running || s.stopRequested) {
            ++endOfFrameWaits;  // still in its wait after this pass
            continue;
        }
        Resume(i);
    }
}

std::size_t RoutineScheduler::RunningCount() {
    std::size_t n = 0;
    for (const Slot& s : Slots()) n += s.used;
    return n;
}

void RoutineScheduler::Clear() {
    auto& slots = Slots();
    for (std::uint32_t i = 0; i < slots.size(); ++i)
        if (slots[i].used && !slots[i].running) Free(i);
}

void RoutineScheduler::SetLeaf(std::uint32_t slot, std::coroutine_handle<> leaf) {
    Slots()[slot].leaf = leaf;
}

void RoutineScheduler::SetWait(std::uint32_t slot, WaitKind kind, double amount,
                               WaitUntil condition) {
    Slot& s = Slots()[slot];
    s.kind = kind;
    s.waitFrame = Time::FrameCount();
    Owners()[slot].condition = condition;
    s.until = (kind == WaitKind::RealSeconds ? Time::UnscaledTime() : Time::GameTime()) + amount;
    // An end-of-frame wait started during the end of frame waits for the next one.
    if (kind == WaitKind::EndOfFrame) {
        s.waitFrame = Time::FrameCount();
        ++endOfFrameWaits;
    }
}

void RoutineScheduler::Finish(std::uint32_t slot) {
    Slots()[slot].finished = true;
}

}  // namespace engine
