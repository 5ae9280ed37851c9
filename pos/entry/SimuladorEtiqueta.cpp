/*
 * Learns a label layout from typed texts and keeps it until it is applied. Identificar converts
 * the texts, has the layout worked out, stores it in FCfgAtual and reads the same label back with
 * it to show the effect. FTemConfig tells whether the latest identification succeeded, and Aplicar
 * copies the layout into FAplicacao just in that case. Identificar therefore has to come before
 * Aplicar.
 */
#include "pos/entry/SimuladorEtiqueta.h"

#include <algorithm>

// Empty text, refused text and a typed zero all give 0, so a caller cannot tell them apart. A sign
// counts in first place alone: "-1,5" gives -1.5, "1-5" gives 0.
double LerValorSimulador(const QString& texto)
{
    QString t = texto.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty()) return 0;
    int pontos = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.'))
            ++pontos;
        else if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)
            continue;
        else if (c.unicode() < '0' || c.unicode() > '9')
            return 0;
    }
    if (pontos > 1) return 0;
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

QStringList TSimuladorEtiqueta::LinhasIniciais()
{
    return {QStringLiteral("Preencha os 3 campos com o que esta impresso na MESMA"),
            QStringLiteral("etiqueta e clique em Identificar.")};
}

QStringList TSimuladorEtiqueta::Identificar(const QString& codigo, const QString& valor, const QString& peso)
{
    TResultadoIdentificacao id;
    uLeitorEtiquetaBalanca::IdentificarLayout(codigo, LerValorSimulador(valor), LerValorSimulador(peso), id);
    QStringList l;
    if (!id.Ok) {
        // FCfgAtual may still hold the layout of an earlier success; clearing the flag is what
        // stops Aplicar from using it.
        FTemConfig = false;
        l << QStringLiteral("NAO IDENTIFICADO") << QString() << QStringLiteral("  ") + id.Motivo;
        return l;
    }
    FCfgAtual = TConfigLayoutBalanca{};
    FCfgAtual.Prefixo = id.Prefixo;
    FCfgAtual.TamanhoTotal = 13;
    FCfgAtual.PosicaoPLU = 2;
    // The product code fills the positions from 2 up to the value block: a value starting at 8
    // gives 8 - 2 = 6 digits, positions 2 to 7. The lower bound keeps the length at 1 or more.
    FCfgAtual.TamanhoPLU = std::max(1, id.PosicaoValor - 2);
    FCfgAtual.PosicaoValor = id.PosicaoValor;
    FCfgAtual.TamanhoValor = id.TamanhoValor;
    FCfgAtual.Modo = id.Modo;
    FCfgAtual.ValidarDV = false;
    FTemConfig = true;

    auto campo = [](const QString& rotulo, const QString& valorCampo) {
        // Padding the names to 15 characters lines up the colons in a fixed-pitch font.
        return QStringLiteral("  %1 : %2").arg(rotulo.leftJustified(15, QLatin1Char(' ')), valorCampo);
    };
    l << QStringLiteral("IDENTIFICADO") << QString();
    l << campo(QStringLiteral("Modo do valor"), id.Modo == TModoValorBalanca::mvbPeso
                                                    ? QStringLiteral("PESO  (divide por 1000)")
                                                    : QStringLiteral("PRECO  (divide por 100)"));
    // The end position is inclusive: a block of 5 digits from position 8 ends at 8 + 5 - 1 = 12.
    l << campo(QStringLiteral("Bloco do valor"), QStringLiteral("posicao %1 a %2  (%3 digitos)")
                                                     .arg(id.PosicaoValor)
                                                     .arg(id.PosicaoValor + id.TamanhoValor - 1)
                                                     .arg(id.TamanhoValor));
    l << campo(QStringLiteral("Prefixo"), QString(id.Prefixo));
    TResultadoEtiqueta et;
    // Reading the sample back with the new layout lets the user compare product code and value
    // with the printed label; the line is left out when the label is not recognised.
    uLeitorEtiquetaBalanca::LerEtiqueta(codigo.trimmed(), FCfgAtual, et);
    if (et.Reconhecida)
        l << campo(
            QStringLiteral("Nesta etiqueta"),
            QStringLiteral("PLU %1  |  valor %2  |  DV %3")
                .arg(et.PLU, et.ValorParaExibicao(), et.DvOk ? QStringLiteral("OK") : QStringLiteral("NAO confere")));
    if (id.Ambiguo)
        l << QString() << QStringLiteral("  ATENCAO: preco e peso batem no mesmo codigo -- confira o modo.");
    if (!id.Aviso.isEmpty()) l << QString() << QStringLiteral("  DICA: ") + id.Aviso;
    l << QString() << QStringLiteral("  Clique em \"Aplicar esta configuracao\".");
    return l;
}

// The prefix, the value block and its mode are handed over; the length of the product code stays
// in FCfgAtual.
bool TSimuladorEtiqueta::Aplicar()
{
    if (!FTemConfig) return false;
    FAplicacao.Aplicar = true;
    FAplicacao.EhPreco = FCfgAtual.Modo == TModoValorBalanca::mvbPreco;
    FAplicacao.PosicaoValor = FCfgAtual.PosicaoValor;
    FAplicacao.TamanhoValor = FCfgAtual.TamanhoValor;
    FAplicacao.Prefixo = FCfgAtual.Prefixo;
    return true;
}
