/*
 * Compares a digest of the scene, mixed with the front end's, with the one last drawn; the time of
 * the last difference decides how long the loop sleeps.
 */
#include "engine/FramePacer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/SceneFingerprint.h"

namespace engine {

bool FramePacer::needsPicture(std::uint64_t frontEnd) {
    const std::uint64_t now = SceneFingerprint::of(engine_) ^ (frontEnd * 0x9e3779b97f4a7c15ULL);
    if (!invalid_ && now == drawn_) return false;
    changedAt_ = engine_.time();
    drawn_ = now;
    invalid_ = false;
    ++pictures_;
    return true;
}

bool FramePacer::moving() const { return engine_.time() - changedAt_ < kSettleSeconds; }

double FramePacer::secondsToWait(double frameSeconds) const {
    if (invalid_ || moving() || engine_.hasPendingWork()) return frameSeconds;
    // A call due in 0.01 s gives 0.05, one in 0.2 s gives 0.2, one in 3 s gives 0.5.
    return std::min(kRestSeconds, std::max(kStillCallSpacing, engine_.secondsToNextCall()));
}

}  // namespace engine
