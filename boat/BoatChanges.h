#pragma once
// What taking a boat at the station changes, in the panel's words: its net against the net of the
// boat sailed now, and the fish it holds against what the player holds now.
#include <string>

namespace netful {

class GameManager;

// Net widths come from the boats' nets as the scene gives them (their box's width across); -1
// for a boat the game state has no net for.
float NetWidth(const GameManager& gm, int boat);
// Two lines, such as "Net 3.6 wide, yours 2.4" and "Holds 50 fish, yours 12"; a line says
// "the same" where the boat changes nothing.
std::string WhatTheBoatChanges(const GameManager& gm, int shown, int sailed, int holds);

}  // namespace netful
