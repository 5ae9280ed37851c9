/*
 * Builds the inputs shared by the NFS-e tests: a filled declaration, a cancellation request and
 * the schema paths. Dates and texts are fixed, so equal arguments give a declaration with the same
 * Id. Several values carry punctuation, line breaks or markup characters, which the writer tests
 * expect to come out normalized or escaped.
 */
#pragma once
// Declarations the NFS-e tests issue: the test certificate's company as provider in São Paulo
// (3550308), under each Simples standing, with and without the ISS withheld.
#include "fiscal/nfse/model/NFSeRegras.h"
#include "simulacao/TestPki.h"

#include <QTimeZone>

namespace testsupport {

// An empty name gives the folder itself, as the client configuration takes it.
inline QString schemaNFSe(const QString& arquivo)
{
    return QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/nfse-nacional/") + arquivo;
}

// With the other parts of the Id fixed, numero alone tells two declarations apart; a test that
// issues several notes needs a new one for each.
inline fisc::nfse::TDPS dpsDeTeste(fisc::nfse::TOpSimpNac regime, bool retido, qint64 numero = 1)
{
    using namespace fisc::nfse;
    TDPS d;
    d.tpAmb = TAmbienteNFSe::Homologacao;
    // The 250 ms must not reach the XML, which reads 09:30:15-03:00.
    d.dhEmi = QDateTime(QDate(2026, 12, 28), QTime(9, 30, 15, 250), QTimeZone(-3 * 3600));
    d.verAplic = QStringLiteral("Brivano 1.0.0.0");
    d.serie = QStringLiteral("1");
    d.nDPS = numero;
    d.dCompet = QDate(2026, 12, 28);
    d.cLocEmi = QStringLiteral("3550308");
    d.prest.CNPJ = TestPki::get().cnpj;
    d.prest.IM = QStringLiteral("12345678");
    d.prest.xNome = TestPki::get().razaoSocial;
    d.prest.end = {QStringLiteral("3550308"), QStringLiteral("01310-100"), QStringLiteral("AV PAULISTA"),
                   QStringLiteral("1000"), {}, QStringLiteral("BELA VISTA")};
    d.prest.fone = QStringLiteral("(11) 3333-4444");
    d.toma.CNPJ = QStringLiteral("11.444.777/0001-61");
    d.toma.xNome = QStringLiteral("CLIENTE & FILHOS <LTDA>");
    // The fourth value, the street number, is empty here and is written as S/N.
    d.toma.end = {QStringLiteral("3550308"), QStringLiteral("04538132"), QStringLiteral("RUA FUNCHAL"),
                  QString(), QStringLiteral("SALA 5"), QStringLiteral("VILA OLIMPIA")};
    d.serv.cLocPrestacao = QStringLiteral("3550308");
    d.serv.cTribNac = CodigoTribNacional(QStringLiteral("14.01"));
    d.serv.xDescServ = QStringLiteral("TROCA DE TELA - 1 x 150,00 = 150,00;\r\nLIMPEZA - 1 x 50,00 = 50,00; ");
    d.serv.cNBS = QStringLiteral("1.2001.10.00");
    d.valores.vServ = Currency::fromInt(200);
    d.valores.tpRetISSQN = retido ? 2 : 1;
    // Raw amounts have four decimals: 25000 is the rate 2.50, 65000 the Simples total 6.50, and
    // 134500 and 20000 the federal 13.45 and municipal 2.00.
    AplicarRegime(d, regime, Currency::fromRaw(25000), Currency::fromRaw(65000),
                  TTributosAproximados{Currency::fromRaw(134500), Currency(), Currency::fromRaw(20000)});
    return d;
}

inline fisc::nfse::TPedidoCancelamentoNFSe cancelamentoDeTeste(const QString& chave)
{
    fisc::nfse::TPedidoCancelamentoNFSe p;
    p.tpAmb = fisc::nfse::TAmbienteNFSe::Homologacao;
    p.verAplic = QStringLiteral("Brivano 1.0.0.0");
    p.dhEvento = QDateTime(QDate(2026, 12, 28), QTime(11, 0, 0), QTimeZone(-3 * 3600));
    p.CNPJAutor = TestPki::get().cnpj;
    p.chNFSe = chave;
    // 31 characters, above the minimum of 15.
    p.xMotivo = QStringLiteral("Servico nao prestado ao cliente");
    return p;
}

} // namespace testsupport
