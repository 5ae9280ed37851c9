#pragma once
// Road CT-e and CT-e OS built through the model, and an engine signing with the test set's
// certificate (São Paulo, homologation, the official CT-e schemas, files under a test folder).
#include "common/base/FiscTimeZone.h"
#include "fiscal/cte/model/CTeClasses.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "simulacao/TestPki.h"

#include <QString>

namespace ctefixtures {

inline const QString kSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/cte/v4.00_NT2025.001_v1.10/");

inline TEnderecoCTe endereco(int cMun = 3550308, const QString& xMun = QStringLiteral("SAO PAULO"),
                             const QString& uf = QStringLiteral("SP"))
{
    TEnderecoCTe e;
    e.xLgr = QStringLiteral("RUA DAS FLORES");
    e.nro = QStringLiteral("100");
    e.xBairro = QStringLiteral("CENTRO");
    e.cMun = cMun;
    e.xMun = xMun;
    e.CEP = QStringLiteral("01001000");
    e.UF = uf;
    return e;
}

inline void comum(TCTe& c, int modelo, int numero)
{
    TIdeCTe& i = c.ide;
    i.cUF = 35;
    i.mod = modelo;
    i.serie = 1;
    i.nCT = numero;
    i.cCT = 12345678;
    i.dhEmi = QDateTime(QDate(2026, 12, 28), QTime(9, 30, 0));
    i.CFOP = QStringLiteral("5353");
    i.natOp = QStringLiteral("PRESTACAO DE SERVICO DE TRANSPORTE");
    i.verProc = QStringLiteral("zorovezida 1.0");
    i.cMunEnv = 3550308;
    i.xMunEnv = QStringLiteral("SAO PAULO");
    i.UFEnv = QStringLiteral("SP");
    c.Emit.CNPJ = testsupport::TestPki::get().cnpj;
    c.Emit.IE = QStringLiteral("111111111119");
    c.Emit.xNome = QStringLiteral("TRANSPORTES TESTE LTDA");
    c.Emit.enderEmit = endereco();
    c.Emit.enderEmit.fone = QStringLiteral("1133334444");
    c.Emit.CRT = 3;
    c.vPrest.vTPrest = Currency::fromRaw(1500000); // 150,00
    c.vPrest.vRec = Currency::fromRaw(1500000);
    c.vPrest.Comp.push_back({QStringLiteral("FRETE VALOR"), Currency::fromRaw(1500000)});
    c.imp.ICMS.CST = QStringLiteral("00");
    c.imp.ICMS.vBC = Currency::fromRaw(1500000);
    c.imp.ICMS.pICMS = Currency::fromRaw(120000);
    c.imp.ICMS.vICMS = Currency::fromRaw(180000);
    c.infRespTec.CNPJ = QStringLiteral("11222333000181");
    c.infRespTec.xContato = QStringLiteral("SUPORTE");
    c.infRespTec.email = QStringLiteral("suporte@exemplo.com.br");
    c.infRespTec.fone = QStringLiteral("1133334444");
}

// Road CT-e: sender and recipient, one NF-e carried, RNTRC and one order of collection.
inline void rodoviario(TCTe& c, int numero = 1)
{
    comum(c, CTe::kModeloCTe, numero);
    TIdeCTe& i = c.ide;
    i.modal = QStringLiteral("01");
    i.tpServ = 0;
    i.cMunIni = 3550308;
    i.xMunIni = QStringLiteral("SAO PAULO");
    i.UFIni = QStringLiteral("SP");
    i.cMunFim = 3304557;
    i.xMunFim = QStringLiteral("RIO DE JANEIRO");
    i.UFFim = QStringLiteral("RJ");
    i.retira = 1;
    i.indIEToma = 1;
    i.toma = 0;
    c.rem.CNPJCPF = QStringLiteral("11444777000161");
    c.rem.IE = QStringLiteral("111111111119");
    c.rem.xNome = QStringLiteral("REMETENTE EXEMPLO LTDA");
    c.rem.ender = endereco();
    c.dest.CNPJCPF = QStringLiteral("39053344705");
    c.dest.xNome = QStringLiteral("DESTINATARIO PESSOA FISICA");
    c.dest.ender = endereco(3304557, QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ"));
    c.infCarga.vCarga = Currency::fromRaw(100000000);
    c.infCarga.proPred = QStringLiteral("MOVEIS");
    c.infCarga.infQ.push_back({QStringLiteral("01"), QStringLiteral("PESO BRUTO"), Currency::fromRaw(12505000)});
    c.infNFe << QStringLiteral("35261211444777000161550010000001231000001230");
    c.rodo.RNTRC = QStringLiteral("12345678");
    TOccCTe o;
    o.nOcc = 15;
    o.dEmi = QDate(2026, 12, 27);
    o.CNPJ = QStringLiteral("11444777000161");
    o.IE = QStringLiteral("111111111119");
    o.UF = QStringLiteral("SP");
    c.rodo.occ.push_back(o);
}

// CT-e OS of people: the taker, the service, and the charter authorisation (TAF) or the state
// registration number.
inline void os(TCTe& c, bool comTAF, int numero = 1)
{
    comum(c, CTe::kModeloCTeOS, numero);
    TIdeCTe& i = c.ide;
    i.modal = QStringLiteral("01");
    i.tpServ = 6;
    i.indIEToma = 1;
    i.cMunIni = 3550308;
    i.xMunIni = QStringLiteral("SAO PAULO");
    i.UFIni = QStringLiteral("SP");
    i.cMunFim = 3509502;
    i.xMunFim = QStringLiteral("CAMPINAS");
    i.UFFim = QStringLiteral("SP");
    c.toma.CNPJCPF = QStringLiteral("11444777000161");
    c.toma.IE = QStringLiteral("111111111119");
    c.toma.xNome = QStringLiteral("TOMADOR EXEMPLO LTDA");
    c.toma.ender = endereco();
    c.infServico.xDescServ = QStringLiteral("FRETAMENTO EVENTUAL");
    if (comTAF)
        c.rodoOS.TAF = QStringLiteral("123456789012");
    else
        c.rodoOS.NroRegEstadual = QStringLiteral("1234567890123456789012345");
    c.rodoOS.placa = QStringLiteral("ABC1D23");
    c.rodoOS.UF = QStringLiteral("SP");
}

// The engine as the tests set it; `pasta` receives the files and holds FiscServicos.ini.
inline void configurar(TFiscCTe& m, const QString& pasta)
{
    TConfiguracoes& c = m.Configuracoes();
    c.Geral().SetSSLCryptLib(cryOpenSSL);
    c.Geral().SetSSLHttpLib(httpOpenSSL);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    const testsupport::TestPki& pki = testsupport::TestPki::get();
    c.Certificados().SetDadosPFX(pki.clientePfx);
    c.Certificados().SetSenha(pki.senha);
    c.WebServices().SetUF(QStringLiteral("SP"));
    c.WebServices().TimeZoneConf().SetModoDeteccao(tzPCN);
    c.WebServices().SetAmbiente(TFiscTipoAmbiente::taHomologacao);
    c.WebServices().SetTimeOut(20000);
    c.Arquivos().SetIniServicos(pasta + QStringLiteral("/FiscServicos.ini"));
    c.Arquivos().SetPathSalvar(pasta + QStringLiteral("/docs"));
    c.Arquivos().SetPathSchemas(kSchemas);
    c.Arquivos().SetSepararPorCNPJ(true);
    c.Arquivos().SetSepararPorMes(true);
    m.ArquivosCTe().PathCTe = pasta + QStringLiteral("/cte");
    m.ArquivosCTe().PathEvento = pasta + QStringLiteral("/evento");
}

} // namespace ctefixtures
