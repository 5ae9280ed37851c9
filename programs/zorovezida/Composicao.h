#pragma once
// The composition of the back office: every named interface, registry entry and data module maker
// this program installs, in one place. main.cpp calls ComporZorovezida() once the program may
// start, before the pending schema blocks are applied and the main window is made.
void ComporZorovezida();
// Clears what the composition left for the program's end (the updater's hooks and instance).
void EncerrarZorovezida();
