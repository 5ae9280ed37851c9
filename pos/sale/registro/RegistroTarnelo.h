#pragma once
// Puts the sale screen in the screen registry of the programs: tarnelo (its main form) and the
// back office (its modal sale screen, menu "MnTarnelo") register the same maker.

// Registers "TFrmTarnelo" (a TFrmTarnelo over the global data module).
void RegistrarTelaDeVenda();
