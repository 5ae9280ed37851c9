/*
 * Fills a road manifest in memory, sets up an engine to sign and send it, and cuts single elements
 * out of the resulting XML text. The manifest builder and the engine setup meet in the shared test
 * certificate set: the issuer's CNPJ and the PFX both come from it. The builder appends to the
 * model's lists without clearing them, so it expects a newly made manifest. The engine setup hands
 * over paths below the caller's folder and leaves signing and sending to the test.
 */
#pragma once
// A road manifest built through the model, and an engine signing with the test set's certificate
// (São Paulo, homologation, the official MDF-e schemas, files under a test folder).
#include "common/base/FiscTimeZone.h"
#include "fiscal/mdfe/model/MDFeClasses.h"
#include "fiscal/mdfe/services/FiscMDFe.h"
#include "simulacao/TestPki.h"

#include <QString>

namespace mdfefixtures {

// The macro must expand to a string literal, since it is joined to the rest at compile time.
inline const QString kSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/mdfe/v3.00_NT2025.001_v1.03/");
// The 44 digits read 35, 2612, 11444777000161, 57, 001, 000000123 and so on: state, year and
// month, CNPJ, model, series, number. The 2612 agrees with the emission date that rodoviario sets.
inline const QString kChaveCTe = QStringLiteral("35261211444777000161570010000001231000001234");
// Same layout as the CT-e key, with model 55 where that one has 57, and number 456.
inline const QString kChaveNFe = QStringLiteral("35261211444777000161550010000004561000004567");

// One element of a manifest's text, standing alone with the MDF-e namespace (the modal group
// is checked against its own schema).
inline QString elemento(const QString& xml, const QString& tag)
{
    // Matches the bare opening tag, so an element that already carries attributes is not found.
    // With several of the same name the first one wins.
    const qsizetype i = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype f = xml.indexOf(fim, i);
    // A missing opening or closing tag gives an empty string, which the caller can test for.
    if (i < 0 || f < 0) return {};
    // The slice ends at the first closing tag of that name, so the element must not hold a child
    // named like itself.
    QString e = xml.mid(i, f + fim.size() - i);
    // Replaces the "<" and the name but leaves the ">" in place: for "rodo" the first 5 characters
    // go and the tag reads <rodo xmlns="...">.
    return e.replace(0, tag.size() + 1,
                     QLatin1Char('<') + tag + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/mdfe\""));
}

inline TVeiculoMDFe reboque(const QString& placa, const QString& cInt)
{
    TVeiculoMDFe v;
    v.cInt = cInt;
    v.placa = placa;
    v.tara = 7000;
    v.capKG = 30000;
    v.tpCar = QStringLiteral("03");
    v.UF = QStringLiteral("SP");
    // Filled by position, so the values must follow the field order of the owner's type. The IE is
    // plain digits here, while the tractor's owner has the same number with dots.
    v.prop = {QStringLiteral("11444777000161"), QStringLiteral("12345678"), QStringLiteral("TRANSPORTES PARCEIROS LTDA"),
              QStringLiteral("111111111119"), QStringLiteral("SP"), 2};
    return v;
}

// A CT-e manifest from São Paulo to Rio: tractor with its owner and one trailer, one driver, one
// unloading city with a CT-e, an insurer, the predominant product with its postcodes, a payment by
// PIX, the technical responsible.
inline void rodoviario(TMDFe& m, int numero = 1)
{
    // Lists are appended to from here on, so a second call on the same manifest would double the
    // trailer, the driver, the payment and the cargo.
    TIdeMDFe& i = m.ide;
    i.cUF = 35;
    i.tpEmit = 1;
    i.tpTransp = 1;
    i.serie = 1;
    i.nMDF = numero;
    i.cMDF = 12345678;
    // A fixed moment instead of the clock, so the text built from it is the same on each run.
    i.dhEmi = QDateTime(QDate(2026, 12, 28), QTime(9, 30, 0));
    i.verProc = QStringLiteral("1.0");
    i.UFIni = QStringLiteral("SP");
    i.UFFim = QStringLiteral("RJ");
    i.infMunCarrega.push_back({3550308, QStringLiteral("SAO PAULO")});
    // The state crossed on the way, neither the first (SP) nor the last (RJ).
    i.UFPer << QStringLiteral("MG");
    // Taken from the set whose certificate configurar loads, so that issuer and signer agree.
    m.Emit.CNPJCPF = testsupport::TestPki::get().cnpj;
    m.Emit.IE = QStringLiteral("111.111.111.119");
    m.Emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    m.Emit.xFant = QStringLiteral("TESTE");
    TEnderEmitMDFe& e = m.Emit.enderEmit;
    e.xLgr = QStringLiteral("RUA DAS FLORES");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = 3550308;
    e.xMun = QStringLiteral("SAO PAULO");
    e.CEP = QStringLiteral("01001-000");
    e.UF = QStringLiteral("SP");
    e.fone = QStringLiteral("(11) 3333-4444");

    TRodoMDFe& r = m.rodo;
    r.infCIOT.push_back({QStringLiteral("123456789012"), QStringLiteral("11444777000161")});
    r.disp.push_back({QStringLiteral("11444777000161"), QStringLiteral("39053344705"), QStringLiteral("987"),
                      Currency::fromRaw(455000), QStringLiteral("01")});
    r.categCombVeic = QStringLiteral("06");
    r.infContratante.push_back({QString(), QStringLiteral("11.444.777/0001-61"), QString()});
    TInfPagMDFe pag;
    pag.xNome = QStringLiteral("CONTRATANTE EXEMPLO LTDA");
    pag.CNPJCPF = QStringLiteral("11444777000161");
    // The one component has the same raw amount as vContrato below; change both together, or the
    // parts no longer add up to the contract.
    pag.Comp.push_back({QStringLiteral("04"), Currency::fromRaw(15000000), QStringLiteral("FRETE")});
    pag.vContrato = Currency::fromRaw(15000000);
    pag.indPag = 0;
    pag.infBanc.PIX = QStringLiteral("financeiro@exemplo.com.br");
    // The list gets a copy, so pag must be complete by now.
    r.infPag.push_back(pag);
    TVeiculoMDFe& t = r.veicTracao;
    t.cInt = QStringLiteral("001");
    t.placa = QStringLiteral("ABC1D23");
    t.RENAVAM = QStringLiteral("123456789");
    t.tara = 8000;
    t.capKG = 25000;
    t.tpRod = QStringLiteral("03");
    t.tpCar = QStringLiteral("02");
    t.UF = QStringLiteral("SP");
    t.prop = {QStringLiteral("11444777000161"), QStringLiteral("12345678"), QStringLiteral("TRANSPORTES PARCEIROS LTDA"),
              QStringLiteral("111.111.111.119"), QStringLiteral("SP"), 2};
    r.condutor.push_back({QStringLiteral("JOSE DA SILVA"), QStringLiteral("390.533.447-05")});
    r.veicReboque.push_back(reboque(QStringLiteral("DEF4G56"), QStringLiteral("002")));
    r.lacRodo << QStringLiteral("L123");

    TMunDescargaMDFe d;
    d.cMunDescarga = 3304557;
    d.xMunDescarga = QStringLiteral("RIO DE JANEIRO");
    // One key here, and qCTe below says 1: adding a document means raising that total too.
    d.infCTe << kChaveCTe;
    m.infMunDescarga.push_back(d);
    TSegMDFe s;
    s.respSeg = 1;
    // The same CNPJ as the issuer, which makes the issuer the one responsible for the insurance.
    s.CNPJCPFResp = testsupport::TestPki::get().cnpj;
    s.xSeg = QStringLiteral("SEGURADORA EXEMPLO");
    s.CNPJSeg = QStringLiteral("11222333000181");
    s.nApol = QStringLiteral("APOL123");
    s.nAver << QStringLiteral("AVERB0001");
    m.seg.push_back(s);
    m.prodPred.tpCarga = QStringLiteral("05");
    m.prodPred.xProd = QStringLiteral("MOVEIS");
    m.prodPred.NCM = QStringLiteral("94036000");
    m.prodPred.CEPCarrega = QStringLiteral("01001-000");
    // Plain digits, while CEPCarrega above has its hyphen: both ways of writing a postcode are in
    // the manifest.
    m.prodPred.CEPDescarrega = QStringLiteral("20040020");
    m.tot.qCTe = 1;
    m.tot.vCarga = Currency::fromRaw(100000000);
    m.tot.cUnid = QStringLiteral("01");
    m.tot.qCarga = Currency::fromRaw(12505000);
    m.autXML << QStringLiteral("11444777000161");
    m.infCpl = QStringLiteral("ENTREGA EM HORARIO COMERCIAL");
    m.infRespTec = {QStringLiteral("11222333000181"), QStringLiteral("SUPORTE"), QStringLiteral("suporte@exemplo.com.br"),
                    QStringLiteral("1133334444")};
}

inline void configurar(TFiscMDFe& m, const QString& pasta)
{
    // A reference to the engine's own settings, so the calls below change the engine itself.
    TConfiguracoes& c = m.Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    const testsupport::TestPki& pki = testsupport::TestPki::get();
    // The PFX and the password on the next line belong to the same set and must be changed
    // together.
    c.Certificados().SetDadosPFX(pki.clientePfx);
    c.Certificados().SetSenha(pki.senha);
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
    c.WebServices().SetTimeOut(20000);
    c.Arquivos().SetIniServicos(pasta + QStringLiteral("/FiscServicos.ini"));
    c.Arquivos().SetPathSalvar(pasta + QStringLiteral("/docs"));
    c.Arquivos().SetPathSchemas(kSchemas);
    // Saved files are split by CNPJ and by month, so a test looking for one must allow for these
    // subfolders.
    c.Arquivos().SetSepararPorCNPJ(true);
    c.Arquivos().SetSepararPorMes(true);
    m.ArquivosMDFe().PathMDFe = pasta + QStringLiteral("/mdfe");
    m.ArquivosMDFe().PathEvento = pasta + QStringLiteral("/evento");
}

} // namespace mdfefixtures
