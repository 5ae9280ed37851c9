#pragma once
// The screens a screen opens by class name (the sale screen's product form, the register's
// opening, supply and withdrawal; the NFC-e screen's product form), from the programs' screen
// registry (TRegistroTelas), modally through ServicoJanelas.
#include <QString>
#include <QVariantMap>

class QWidget;

// Opens the screen registered under `classe` modally, with the property "produto" set to
// `produto` (0: a new row). A class not registered shows the "not available" notice with
// `titulo`. Returns whether a screen was opened.
bool AbrirTelaRegistrada(const QString& classe, const QString& titulo, int produto, QWidget* parent);
// The same with the given properties set on the screen before it is shown; `aceita`, when given,
// tells whether a dialog ended accepted, and `codigo` takes the screen's property "codigo" as it
// closed (the row a registry leaves current, which its caller takes back).
bool AbrirTelaRegistrada(const QString& classe, const QString& titulo, const QVariantMap& propriedades, QWidget* parent,
                         bool* aceita = nullptr, QVariant* codigo = nullptr);
