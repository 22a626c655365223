#pragma once
// The renderer and UI demo: a lit ground with boxes (one flashing, one see-through at opacity
// 0.7), procedural shapes, a looping particle burst, a line grid, a world-space health bar, and a
// UI panel with an icon, a filling bar, a label and a button that plays a sound.
//
// Builds into the active scene; registers nothing else. Fonts are read from the content root's
// fonts folder (game::ContentRoot()).
void BuildDemoScene();
