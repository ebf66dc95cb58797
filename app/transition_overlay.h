// The transition overlay every menu scene carries: a LoadSceneManager on an always-active
// object "Transitions" over its own interface root, drawn above everything else in the
// scene, and below it the overlay "TransitionOverlay" (inactive until a transition starts):
// a sun-coloured disc that grows from the centre until it covers the screen ("end", then
// the scene loads) or shrinks away again ("end2", then the overlay hides). While it shows it
// takes every tap, so nothing under it is pressed twice.
//
// Call it last in a scene builder, so the overlay is on top.
#pragma once

#include "platform/scene.h"
#include "shell/load_scene_manager.h"

namespace app {

inline constexpr float kTransitionSeconds = 0.45f;  // each of "end" and "end2"

LoadSceneManager& AddTransitionOverlay(platform::Scene& scene);

}  // namespace app
