#pragma once
// Puts the sale screen in the screen registry of the programs: tarnelo (its main form) and the
// back office (its modal sale screen, menu "MnTarnelo") register the same maker. The screens the
// sale screen opens by class name (the product form) are looked up in the same registry.
#include <QString>

class QWidget;

// Registers "TFrmTarnelo" (a TFrmTarnelo over the global data module) and installs
// TFrmTarnelo::AbrirTela over the registry.
void RegistrarTelaDeVenda();

// Opens the screen registered under `classe` modally, with the property "produto" set to
// `produto` (0: a new row). A class not registered shows the "not available" notice with
// `titulo`. Returns whether a screen was opened.
bool AbrirTelaRegistrada(const QString& classe, const QString& titulo, int produto, QWidget* parent);
