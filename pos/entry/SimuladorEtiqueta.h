#pragma once
// Scale-label simulator: learns a label layout from one real label (code, printed price and
// weight) and hands it back to the settings form. The window that shows it is
// TFormSimuladorEtiqueta (pos/entry/telas).
#include "pos/entry/LeitorEtiquetaBalanca.h"

#include <QStringList>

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
    [[nodiscard]] bool Aplicar();

    bool TemConfig() const { return FTemConfig; }
    const TConfigLayoutBalanca& ConfigAtual() const { return FCfgAtual; }
    const TAplicacaoEtiqueta& Aplicacao() const { return FAplicacao; }

    static QStringList LinhasIniciais();

private:
    TConfigLayoutBalanca FCfgAtual;
    bool FTemConfig = false;
    TAplicacaoEtiqueta FAplicacao;
};
