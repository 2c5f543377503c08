#pragma once
// The art of every pane shape: a plate (white, tinted by the pane colour in play) and a rim with a
// soft highlight (white, tinted white live and grey on grey floors), each following the shape's own
// outline with a smooth edge, on a transparent margin (glassbake::ART_MARGIN) around its box.

#include <string>
#include <vector>

#include "GlassShapes.h"
#include "Raster.h"

struct GlassArt {
    std::string name;  // "glass-plate-{id}" or "glass-border-{id}"
    Canvas canvas;
};

std::vector<GlassArt> BakeGlassArt(const std::vector<glassbake::GlassShape>& shapes);
