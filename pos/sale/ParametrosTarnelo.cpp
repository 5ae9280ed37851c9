/*
 * Gathers the terminal's settings into one value: Ler takes columns of the terminal and company
 * rows through TDados, then runs one query of its own for the registration. The struct is a copy,
 * so a later change shows only after another Ler.
 */
#include "pos/sale/ParametrosTarnelo.h"

#include "common/base/Falhas.h"
#include "common/dados/Dados.h"

#include <QSqlQuery>

namespace {
// Blanks and letter case are ignored, so "s " counts as yes; null, empty or other text is no.
bool sim(const QVariant& v)
{
    return v.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}
} // namespace

TParametrosTarnelo TParametrosTarnelo::Ler(TDados& dados)
{
    TParametrosTarnelo p;
    p.TARNELO = sim(dados.Terminal(QStringLiteral("TARNELO")));
    p.RESTAURANTE = sim(dados.Terminal(QStringLiteral("RESTAURANTE")));
    p.DELIVERY = sim(dados.Terminal(QStringLiteral("DELIVERY")));
    p.USA_TEF = sim(dados.Terminal(QStringLiteral("USA_TEF")));
    p.LER_PESO = sim(dados.Terminal(QStringLiteral("LER_PESO")));
    p.BALANCA_PORTA = dados.Terminal(QStringLiteral("BALANCA_PORTA")).toString().trimmed();
    p.BALANCA_MARCA = dados.Terminal(QStringLiteral("BALANCA_MARCA"));
    // Blank, null or non-numeric text gives `padrao`: " 4800 " gives 4800, while an empty
    // BALANCA_VELOCIDADE gives 9600. A typed 0 is a number and stays 0.
    auto inteiro = [&](const char* coluna, int padrao) {
        bool ok = false;
        const int v = dados.Terminal(QLatin1String(coluna)).toString().trimmed().toInt(&ok);
        return ok ? v : padrao;
    };
    p.Balanca.porta = p.BALANCA_PORTA;
    p.Balanca.modelo = inteiro("BALANCA_MARCA", 0);
    p.Balanca.handshake = inteiro("BALANCA_HANDSHAKING", 0);
    p.Balanca.paridade = inteiro("BALANCA_PARIDADE", 0);
    p.Balanca.stopBits = inteiro("BALANCA_STOPBITS", 0);
    p.Balanca.dataBits = inteiro("BALANCA_DATABITS", 5);
    p.Balanca.velocidade = inteiro("BALANCA_VELOCIDADE", 9600);
    p.SUPER_TEF_ATIVO = dados.Empresa(QStringLiteral("SUPER_TEF_ATIVO")).toInt() == 1;
    p.BLOQUEIO_INATIVIDADE = sim(dados.Empresa(QStringLiteral("BLOQUEIO_INATIVIDADE")));
    // A failed look-up does not stop the reading: the two register fields then keep their false.
    try {
        QSqlQuery q = dados.Executa(QStringLiteral("SELECT EH_CAIXA FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                                    {TDados::Getcomputer()});
        if (q.next()) {
            p.TerminalCadastrado = true;
            p.EH_CAIXA = sim(q.value(0));
        }
    } catch (...) {
        IgnorarFalha(QStringLiteral("Tarnelo"), QStringLiteral("terminal"));
    }
    return p;
}
