/*
 * Computes how the design canvas sits in an output of a given size, and maps output positions back
 * onto it.
 */
#pragma once
#include <algorithm>

#include "engine/Vec2.h"

// The 1280x720 design canvas fitted into the output, letterboxed: one uniform scale, centred.
struct Viewport {
    static constexpr float kDesignWidth = 1280;
    static constexpr float kDesignHeight = 720;

    float scale = 1;
    float offsetX = 0;
    float offsetY = 0;

    static Viewport fit(int outputWidth, int outputHeight) {
        Viewport v;
        v.scale = std::min(outputWidth / kDesignWidth, outputHeight / kDesignHeight);
        // An empty output would give scale 0, which toDesign() divides by.
        if (v.scale <= 0) v.scale = 1;
        // An output of 1920 by 1200 gets scale 1.5 and a 60 pixel band above and below.
        v.offsetX = (outputWidth - kDesignWidth * v.scale) / 2;
        v.offsetY = (outputHeight - kDesignHeight * v.scale) / 2;
        return v;
    }
    engine::Vec2 toDesign(float x, float y) const { return {(x - offsetX) / scale, (y - offsetY) / scale}; }
};
