#pragma once
// The scale-label simulator's window over TSimuladorEtiqueta: the three texts of one real label,
// "Identificar" and, after a success, "Aplicar esta configuracao".
#include "pos/entry/SimuladorEtiqueta.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TFormSimuladorEtiqueta : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSimuladorEtiqueta(QWidget* parent = nullptr);
    // Creates the window, shows it modally (through ServicoJanelas), answers what was applied
    // and frees it.
    static TAplicacaoEtiqueta Executar();

    void btnIdentificarClick();
    void btnAplicarClick();
    TAplicacaoEtiqueta Resultado() const { return FAplicacao; }

    QLineEdit* edtCodigo = nullptr;
    QLineEdit* edtValor = nullptr;
    QLineEdit* edtPeso = nullptr;
    QPushButton* btnIdentificar = nullptr;
    QPushButton* btnAplicar = nullptr;
    QPlainTextEdit* mResultado = nullptr;

private:
    TSimuladorEtiqueta FLogica;
    TAplicacaoEtiqueta FAplicacao;
};
