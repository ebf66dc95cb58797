// The parental gate's widgets (shell/parental_gate.h): a dimmed screen, a card with the sum
// ("For grown-ups", "7 + 5 = ?"), three big number buttons and a close button. Made on first
// use, kept across scene loads and drawn over every other widget, the ads' cards included.
#pragma once

#include <functional>

#include "shell/parental_gate.h"

namespace app {

// The game's gate, made when there is none yet (a scene must be loaded).
ParentalGate& GrownUpGate();

// Runs `action` once a grown-up has passed the gate: what every tap that leaves the game for
// a store page or a web site goes through.
void AskGrownUp(std::function<void()> action);

}  // namespace app
