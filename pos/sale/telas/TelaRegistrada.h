#pragma once
// The screens the sale screen opens by class name (the product form), from the programs' screen
// registry (TRegistroTelas), modally through ServicoJanelas.
#include <QString>

class QWidget;

// Opens the screen registered under `classe` modally, with the property "produto" set to
// `produto` (0: a new row). A class not registered shows the "not available" notice with
// `titulo`. Returns whether a screen was opened.
bool AbrirTelaRegistrada(const QString& classe, const QString& titulo, int produto, QWidget* parent);
