/*
 * Fills a CFe document with one fixed sale and checks XML against a schema by running xmllint, so
 * that tests can share the same input and the same kind of verdict. The two functions hold no
 * common state: preencherVenda writes into the caller's TCFe, while valida takes XML bytes that
 * were already produced. The machine that runs valida needs xmllint on its path.
 */
#pragma once
#include "fiscal/sat/CFe.h"
#include "simulacao/TestPki.h"
#include "tests/support/sat/DispositivoFalso.h"
#include "tests/support/sat/SatFalso.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace sattest {

// xmllint against a project schema; the text of its complaint in `saida`.
inline bool valida(const QByteArray& xml, const QString& esquema, QString* saida = nullptr)
{
    // Deleted with its content when the function returns, so it has to stay in scope until xmllint
    // has read the file.
    QTemporaryDir d;
    const QString arq = d.filePath(QStringLiteral("doc.xml"));
    QFile f(arq);
    f.open(QIODevice::WriteOnly);
    f.write(xml);
    // Closing flushes QFile's buffer; without it xmllint, a separate process, could read a
    // truncated document.
    f.close();
    QProcess p;
    // xmllint complains on stderr, which readAll would miss if the channels were not merged.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"),
                                        esquemaDir() + QLatin1Char('/') + esquema, arq});
    p.waitForFinished(30000);
    if (saida) *saida = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A sale of three items (two sold by unit, one fuel), paid in cash and by debit card.
inline void preencherVenda(TCFe& c)
{
    // Raw amounts count ten-thousandths, so 800 is 0.08.
    c.infCFe.versaoDadosEnt = Currency::fromRaw(800);
    c.ide.CNPJ = satfalso::CnpjSoftwareHousePadrao();
    c.ide.signAC = satfalso::SignACPadrao();
    c.ide.numeroCaixa = 1;
    c.Emit.CNPJ = QStringLiteral("11222333000181");
    c.Emit.IE = QStringLiteral("111.111.111.111");
    c.Emit.indRatISSQN = TindRatISSQN::irNao;
    struct L
    {
        const char *cod, *nome;
        double q, u;
        bool comb;
    };
    // The lines give 43.80 + 8.49 + 61.93 = 114.22, the sum paid below: 10.5 x 5.899 is 61.9395,
    // cut to cents and not rounded.
    const L linhas[] = {{"001", "ARROZ TIPO 1 5KG", 2, 21.9, false},
                        {"002", "FEIJÃO  CARIOCA", 1, 8.49, false},
                        {"003", "GASOLINA COMUM", 10.5, 5.899, true}};
    int n = 0;
    for (const L& l : linhas) {
        CFeSAT::TDetCollectionItem& d = c.Det.New();
        d.nItem = ++n;
        d.Prod.cProd = QString::fromUtf8(l.cod);
        d.Prod.xProd = QString::fromUtf8(l.nome);
        d.Prod.CFOP = QStringLiteral("5102");
        d.Prod.uCom = l.comb ? QStringLiteral("L") : QStringLiteral("UN");
        d.Prod.qCom = l.q;
        d.Prod.vUnCom = l.u;
        d.Prod.EhCombustivel = l.comb;
        d.Imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        d.Imposto.PIS.CST = TCSTPis::pis49;
        d.Imposto.COFINS.CST = TCSTCofins::cof49;
    }
    TMPCollectionItem& a = c.Pagto.New();
    a.cMP = TCodigoMP::mpDinheiro;
    a.vMP = Currency::fromInt(50);
    TMPCollectionItem& b = c.Pagto.New();
    b.cMP = TCodigoMP::mpCartaodeDebito;
    b.vMP = Currency::fromRaw(642200); // 114.22 in all
    b.cAdmC = 4;
}

} // namespace sattest
