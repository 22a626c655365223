/*
 * Turns each gesture into a driver drag or tap at a computed screen point and swallows
 * DriverError, so a bot learns of a failed gesture only from its next Look.
 */
#include "sim/SceneHand.h"

#include "automation/StateDump.h"
#include "engine/core/FrameLoop.h"

namespace game::sim {

nlohmann::ordered_json SceneHand::Look() {
    return DumpGameState();
}

void SceneHand::DragSlotToCell(int k, int i, int j) {
    try {
        driver_.Drag(PlayerDriver::SlotPoint(k), PlayerDriver::CellPoint(i, j));
    } catch (const DriverError&) {
    }
}

void SceneHand::TapSlot(int k) {
    // The wait sits inside the try, so a tap that throws also skips the extra frame.
    try {
        driver_.Tap(PlayerDriver::SlotPoint(k));
        Wait(1);  // the tapped card's group lands a frame later
    } catch (const DriverError&) {
    }
}

void SceneHand::MoveCell(int i, int j, int i2, int j2) {
    try {
        driver_.Drag(PlayerDriver::CellPoint(i, j), PlayerDriver::CellPoint(i2, j2));
    } catch (const DriverError&) {
    }
}

void SceneHand::Click(const char* name) {
    try {
        driver_.Tap(PlayerDriver::ElementPoint(name));
    } catch (const DriverError&) {
    }
}

void SceneHand::Wait(int frames) {
    engine::FrameLoop::StepFixed(frames);
}

}  // namespace game::sim
