#pragma once
// Scale-label simulator: learns a label layout from one real label (code, printed price and
// weight) and hands it back to the settings form. The logic lives in TSimuladorEtiqueta; the
// window TFormSimuladorEtiqueta only shows it.
#include "pos/entry/LeitorEtiquetaBalanca.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// What the simulator returns.
struct TAplicacaoEtiqueta
{
    bool Aplicar = false;
    bool EhPreco = false;
    int PosicaoValor = 0;
    int TamanhoValor = 0;
    QChar Prefixo;
};

// An amount as typed in the simulator: trimmed, every "," made ".", "." as the only decimal
// mark; text that does not convert counts as 0 ("1.234,56" becomes "1.234.56": 0).
double LerValorSimulador(const QString& texto);

class TSimuladorEtiqueta
{
public:
    // Runs the identification; answers the lines of the result memo.
    QStringList Identificar(const QString& codigo, const QString& valor, const QString& peso);
    // After a successful identification: fills the result and answers true.
    bool Aplicar();

    bool TemConfig() const { return FTemConfig; }
    const TConfigLayoutBalanca& ConfigAtual() const { return FCfgAtual; }
    const TAplicacaoEtiqueta& Aplicacao() const { return FAplicacao; }

    static QStringList LinhasIniciais();

private:
    TConfigLayoutBalanca FCfgAtual;
    bool FTemConfig = false;
    TAplicacaoEtiqueta FAplicacao;
};

class TFormSimuladorEtiqueta : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSimuladorEtiqueta(QWidget* parent = nullptr);
    // Creates the window, shows it modally, answers what was applied and frees it.
    static TAplicacaoEtiqueta Executar();
    // Shows the window; replaced by tests.
    static std::function<void(TFormSimuladorEtiqueta&)> Exibir;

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
