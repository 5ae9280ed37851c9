// The SAT CF-e at the counter against the fake device: the data module's configuration, the sale
// concluded and issued with F10 and F4, the printer failing after the device accepted, every stop
// before or at the device, and the CF-e's payments, discount and totals as filled.
#include "SatCaixaFixture.h"

#include "common/base/ServicoDialogo.h"
#include "common/integracao/TesteSat.h"
#include "pos/nfce/registro/RegistroNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "simulacao/Xmlsec.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/sat/IntegradorFalso.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QFile>
#include <QRegularExpression>

namespace {

class SatCaixaTest : public SatCaixaFixture
{
protected:
    QString mostrado(const QString& inicio) const
    {
        for (const QString& t : textosMostrados())
            if (t.startsWith(inicio)) return t;
        return {};
    }
    // The receipt rows of sale `v` and the CF-e filled from them (payments inserted as given:
    // method, value).
    TVenda montar(int v, const std::vector<std::pair<int, const char*>>& pagamentos, const char* dinheiro = "0",
                  const std::function<void(int cupom)>& mexer = {})
    {
        int n = 0;
        for (const auto& [forma, valor] : pagamentos)
            exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL, TROCO) VALUES (?, ?, ?, ?, ?, 0)",
                 {v * 10 + ++n, v, forma, C(valor).toVariant(), C(valor).toVariant()});
        exec("UPDATE VENDAS_MASTER SET DINHEIRO = ? WHERE CODIGO = ?", {C(dinheiro).toVariant(), v});
        dados->Commit();
        TVenda venda = TRepositorioVenda::Padrao().Ler(*dados, v);
        cupom = TRegistroNFCe(*dados, log.get()).CriarNFCeMaster(venda).Codigo;
        if (mexer) {
            mexer(cupom);
            dados->Commit();
        }
        sat->ConfiguraSAT();
        TEmissaoCFe e(*dados, *sat, log.get());
        EXPECT_TRUE(e.MontarCFe(venda, cupom));
        return venda;
    }
    QStringList pagamentosDoCFe() const
    {
        QStringList r;
        const TMPCollection& p = sat->FiscSAT1.CFe.Pagto;
        for (int i = 0; i < p.Count(); ++i)
            r << QStringLiteral("%1 %2%3")
                     .arg(int(p[i].cMP))
                     .arg(p[i].vMP.toString(2))
                     .arg(p[i].cAdmC ? QStringLiteral(" adm %1").arg(p[i].cAdmC) : QString());
        return r;
    }
    int cupom = 0;
};

QString sohDigitos(const QByteArray& b)
{
    QString r;
    for (char c : b)
        if (c >= '0' && c <= '9') r += QLatin1Char(c);
    return r;
}

} // namespace

// A counter sale of three items paid in cash with change and by debit card, with the consumer's CPF:
// F10 concludes, F4 issues the CF-e, which is stored with the device's key, number and serial, its
// signature verified, the sale finished and the receipt printed.
TEST_F(SatCaixaTest, VendaConcluidaEEmitidaPeloSat)
{
    instalarEmissor();
    venda(70, {{1, "1", "10.00"}, {2, "2", "24.00"}, {3, "1", "7.90"}}, "529.982.247-25");
    const Conclusao r = concluirEEmitir(70, {{3, C("20.00")}, {1, C("30.00")}});
    ASSERT_TRUE(r.concluiu) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou) << textosMostrados().join('\n').toStdString();

    const QVariantMap c = cupomDaVenda(70);
    EXPECT_EQ(c["SITUACAO"].toString().trimmed(), "T");
    const QString chave = c["CHAVE"].toString().trimmed();
    ASSERT_EQ(chave.size(), 44);
    EXPECT_EQ(chave, sat->FiscSAT1.CFe.infCFe.ID.right(44));
    EXPECT_GT(c["SAT_NUMERO_CFE"].toInt(), 0);
    EXPECT_EQ(c["SAT_NUMERO_SERIE"].toString().trimmed(), QString::number(sat->FiscSAT1.CFe.ide.nserieSAT));
    EXPECT_TRUE(c["PROTOCOLO"].toString().trimmed().isEmpty());
    EXPECT_EQ(c["ABERTO"].toString().trimmed(), "N");
    const QString xml = c["XML"].toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<CPF>52998224725</CPF>")));
    const auto v = testsupport::xmlsecVerifica(xml, QStringLiteral("infCFe"));
    EXPECT_TRUE(v.ok) << v.saida.toStdString();
    EXPECT_EQ(situacaoVenda(70), "F");
    EXPECT_EQ(dados->Valor("SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = 70").toString().trimmed(), "S");
    // Cash handed over and the card, once each; the device gives the change.
    const TMPCollection& pg = sat->FiscSAT1.CFe.Pagto;
    ASSERT_EQ(pg.Count(), 2);
    EXPECT_EQ(envios(), 1);

    const QByteArray impresso = impressora.capturado();
    EXPECT_TRUE(impresso.contains("EXTRATO No.")) << impresso.left(400).toStdString();
    EXPECT_TRUE(sohDigitos(impresso).contains(chave));
    // Another F4 on the finished sale sends nothing.
    EXPECT_TRUE(TEmissorDocumento::Atual().Emitir(*dados, 70, nullptr));
    EXPECT_EQ(envios(), 1);
}

// The receipt printer is off when the device accepts: the CF-e and the finished sale are stored all
// the same (one send), and the operator is told the receipt did not print.
TEST_F(SatCaixaTest, ImpressoraDesligadaNaoPerdeOCFe)
{
    QString desligada;
    {
        testsupport::ImpressoraTcp i;
        desligada = i.endereco();
    }
    terminal("PORTA", desligada);
    instalarEmissor();
    venda(71, {{1, "1", "10.00"}, {3, "1", "7.90"}});
    const Conclusao r = concluirEEmitir(71, {{1, C("20.00")}});
    ASSERT_TRUE(r.concluiu) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);
    const QVariantMap c = cupomDaVenda(71);
    EXPECT_EQ(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_EQ(c["CHAVE"].toString().trimmed().size(), 44);
    EXPECT_EQ(situacaoVenda(71), "F");
    EXPECT_FALSE(mostrado(QStringLiteral("CF-e emitido e gravado, mas o extrato não foi impresso")).isEmpty())
        << textosMostrados().join('\n').toStdString();
    EXPECT_EQ(envios(), 1);
}

// Every stop before the device accepts leaves the receipt row as the receipt record made it and the
// sale concluded but not finished, with the text the operator sees.
TEST_F(SatCaixaTest, ParadasAntesDoAceite)
{
    struct Caso
    {
        const char* nome;
        std::function<void()> preparar;
        QString esperado; // the start of the text after "Erro ao transmitir venda: "
        bool enviou;
    };
    const std::vector<Caso> casos{
        {"SAT fora de operacao",
         [&] {
             sat->FiscSAT1.OnConsultarSAT = [this](QString& r) {
                 r = QStringLiteral("%1|08098|SAT bloqueado pelo contribuinte|").arg(sat->FiscSAT1.numeroSessao());
             };
         },
         QString(), false},
        {"GTIN invalido",
         [&] {
             exec("UPDATE PRODUTO SET CODBARRA = '7891234567890' WHERE CODIGO = 1");
             dados->Commit();
         },
         QStringLiteral("Erro ao processar pagamentos: GTIN inválido: "), false},
        {"CST invalido",
         [&] {
             exec("UPDATE PRODUTO SET CSTICMS = '0XY' WHERE CODIGO = 1");
             dados->Commit();
         },
         QStringLiteral("Erro ao processar pagamentos: Código do CST \"XY\" inválido para o item \"1 - ARROZ TIPO 1 5KG\""),
         false},
        {"origem invalida",
         [&] {
             exec("UPDATE PRODUTO SET CSTICMS = 'X00' WHERE CODIGO = 1");
             dados->Commit();
         },
         QStringLiteral("Erro ao processar pagamentos: Código origem \"X\" inválida para o item \"1 - ARROZ TIPO 1 5KG\""),
         false},
        {"CST do PIS invalido",
         [&] {
             exec("UPDATE PRODUTO SET CSTS = '77' WHERE CODIGO = 1");
             dados->Commit();
         },
         QStringLiteral("Erro ao processar pagamentos: Código CST do Pis \"77\" inválido para o item \"1 - ARROZ TIPO 1 5KG\""),
         false},
        {"CSOSN invalido",
         [&] {
             exec("UPDATE PRODUTO SET CSOSN = '999' WHERE CODIGO = 1");
             empresa("CRT", 1);
         },
         QStringLiteral("Erro ao processar pagamentos: Código do VSOSN \"999\" inválido para o item \"1 - ARROZ TIPO 1 5KG\""),
         false},
        {"venda recusada",
         [&] {
             parametro("CODIGO_ATIVACAO", TDados::Crypt(QStringLiteral("C"), QStringLiteral("00000000")));
         },
         QStringLiteral("1999 - Código de ativação inválido."), true},
        {"excecao do motor",
         [&] { disp->falha(QStringLiteral("base64_ruim"), QStringLiteral("EnviarDadosVenda")); },
         QStringLiteral("Ocorreu o seguinte erro ao tentar enviar o CF-e:\n"), true},
    };
    instalarEmissor();
    int v = 80;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ++v;
        venda(v, {{1, "1", "10.00"}});
        c.preparar();
        const int antes = envios();
        dialogos->registros.clear();
        const Conclusao r = concluirEEmitir(v, {{1, C("10.00")}});
        ASSERT_TRUE(r.concluiu) << r.mensagem.toStdString();
        EXPECT_FALSE(r.finalizou);
        const QString texto = mostrado(QStringLiteral("Erro ao transmitir venda: "));
        ASSERT_FALSE(texto.isEmpty()) << textosMostrados().join('\n').toStdString();
        if (QString(c.nome) == QLatin1String("SAT fora de operacao"))
            EXPECT_TRUE(texto.contains(QStringLiteral("SAT bloqueado pelo contribuinte"))) << texto.toStdString();
        else
            EXPECT_TRUE(texto.startsWith(QStringLiteral("Erro ao transmitir venda: ") + c.esperado)) << texto.toStdString();
        EXPECT_EQ(envios() - antes, c.enviou ? 1 : 0);
        const QVariantMap cupom = cupomDaVenda(v);
        EXPECT_NE(cupom["SITUACAO"].toString().trimmed(), "T");
        EXPECT_TRUE(cupom["CHAVE"].toString().trimmed().isEmpty());
        EXPECT_EQ(situacaoVenda(v), "X");
        // Put back for the next case.
        sat->FiscSAT1.OnConsultarSAT = nullptr;
        disp->semFalha();
        exec("UPDATE PRODUTO SET CODBARRA = '7891234567895', CSTICMS = '000', CSTS = '01', CSOSN = '102' WHERE CODIGO = 1");
        empresa("CRT", 3);
        parametro("CODIGO_ATIVACAO", TDados::Crypt(QStringLiteral("C"), satfalso::CodigoPadrao()));
    }
}

// An acceptance whose CF-e carries no access key is not stored as issued.
TEST_F(SatCaixaTest, AceiteSemChaveNaoEhGravado)
{
    instalarEmissor();
    venda(150, {{1, "1", "10.00"}});
    sat->FiscSAT1.OnEnviarDadosVenda = [this](const QString&, QString& r) {
        const QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versao=\"0.08\"><ide>"
                             "<nCFe>7</nCFe></ide></infCFe></CFe>";
        r = QStringLiteral("%1|06000|0000|Emitido com sucesso.|||%2|20240502143005||10.00||")
                .arg(sat->FiscSAT1.numeroSessao())
                .arg(QString::fromLatin1(x.toBase64()));
    };
    const Conclusao r = concluirEEmitir(150, {{1, C("10.00")}});
    ASSERT_TRUE(r.concluiu);
    EXPECT_FALSE(r.finalizou);
    EXPECT_TRUE(mostrado(QStringLiteral("Erro ao transmitir venda: ")).contains(QStringLiteral("chave de acesso")))
        << textosMostrados().join('\n').toStdString();
    const QVariantMap c = cupomDaVenda(150);
    EXPECT_NE(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_TRUE(c["CHAVE"].toString().trimmed().isEmpty());
    EXPECT_EQ(situacaoVenda(150), "X");
}

// The engine's exception after an accepted sale left the CF-e unread: the next press finds the sale
// in the device by the stored session and stores it, sending nothing again.
TEST_F(SatCaixaTest, SessaoGuardadaRecuperaAVendaAceita)
{
    instalarEmissor();
    venda(90, {{1, "1", "10.00"}, {2, "1", "12.00"}});
    disp->falha(QStringLiteral("base64_ruim"), QStringLiteral("EnviarDadosVenda"));
    Conclusao r = concluirEEmitir(90, {{1, C("22.00")}});
    ASSERT_TRUE(r.concluiu);
    EXPECT_FALSE(r.finalizou);
    const int sessao = cupomDaVenda(90)["SAT_SESSAO"].toInt();
    EXPECT_GT(sessao, 0);
    EXPECT_EQ(envios(), 1);
    disp->semFalha();
    EXPECT_TRUE(TEmissorDocumento::Atual().Emitir(*dados, 90, nullptr)) << textosMostrados().join('\n').toStdString();
    const QVariantMap c = cupomDaVenda(90);
    EXPECT_EQ(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_EQ(c["CHAVE"].toString().trimmed().size(), 44);
    EXPECT_EQ(situacaoVenda(90), "F");
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(disp->diario().filter(QStringLiteral("ConsultarNumeroSessao")).size(), 1);
}

// The CF-e's payments by the lines' letters (the ones outside the first table too), the discount
// given once, and a receipt whose total differs from the sale's paid as one cash entry with an alert.
TEST_F(SatCaixaTest, PreenchimentoDosPagamentosEDoDesconto)
{
    testsupport::FormaDePagamento(*dados, 4, "VALE PRESENTE", "P", "X");
    testsupport::FormaDePagamento(*dados, 5, "BOLETO", "B", "X");
    testsupport::FormaDePagamento(*dados, 6, "PIX", "I", "X");
    testsupport::FormaDePagamento(*dados, 7, "CARTAO TEF", "A", "X");
    testsupport::FormaDePagamento(*dados, 8, "OUTRO DINHEIRO", "D", "X");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        std::vector<std::pair<int, const char*>> pagamentos;
        const char* dinheiro;
        QStringList esperado; // "cMP value [adm]" per entry, in order
    };
    // cMP as the enumeration's position: 0 cash, 2 credit, 3 debit, 7 gift, 9 boleto, 11 PIX (a TEF
    // line without its kind is a credit card).
    const std::vector<Caso> casos{
        {"letras fora da tabela", {{4, "5.00"}, {5, "6.00"}, {6, "7.00"}, {7, "2.00"}}, "0",
         {"7 5.00", "9 6.00", "11 7.00", "2 2.00 adm 999"}},
        {"dinheiro em duas linhas, uma entrada", {{1, "10.00"}, {8, "5.00"}, {3, "5.00"}}, "25.00",
         {"0 25.00", "3 5.00 adm 999"}},
    };
    int v = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        venda(++v, {{1, "1", "10.00"}, {3, "1", "10.00"}});
        montar(v, c.pagamentos, c.dinheiro);
        EXPECT_EQ(pagamentosDoCFe(), c.esperado);
    }

    // 10 % off a 20.00 sale, spread over the items: given on the items only.
    venda(110, {{1, "1", "10.00", "1.00"}, {3, "1", "10.00", "1.00"}});
    montar(110, {{1, "18.00"}}, "18.00");
    const TCFe& cfe = sat->FiscSAT1.CFe;
    Currency itens;
    for (int i = 0; i < cfe.Det.Count(); ++i) itens += cfe.Det[i].Prod.vDesc;
    EXPECT_EQ(itens, C("2.00"));
    EXPECT_EQ(cfe.Total.DescAcrEntr.vDescSubtot, Currency());
    // The part of the receipt's discount beyond the items' goes on the subtotal.
    venda(111, {{1, "1", "10.00", "1.00"}, {3, "1", "10.00", "1.00"}}, "", "3.00");
    montar(111, {{1, "17.00"}}, "17.00", [&](int cupom) {
        exec("UPDATE NFCE_MASTER SET DESCONTO = 3, TOTAL = 17 WHERE CODIGO = ?", {cupom});
    });
    EXPECT_EQ(sat->FiscSAT1.CFe.Total.DescAcrEntr.vDescSubtot, C("1.00"));

    // A cent between the receipt and the sale: one cash entry for the receipt, and an alert.
    venda(112, {{1, "1", "10.00"}, {3, "1", "10.00"}});
    montar(112, {{3, "20.00"}}, "0", [&](int cupom) {
        exec("UPDATE NFCE_MASTER SET TOTAL = 19.99 WHERE CODIGO = ?", {cupom});
    });
    EXPECT_EQ(pagamentosDoCFe(), QStringList{"0 19.99"});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM LOG_NFCE WHERE FK_NFCE_MASTER = ? AND EVENTO = 'ALERTA'", {cupom}), 1);
}

// The walk-in customer's document: eight digits send none, eleven the CPF.
TEST_F(SatCaixaTest, DocumentoDoConsumidor)
{
    venda(120, {{1, "1", "10.00"}}, "12.345.678");
    montar(120, {{1, "10.00"}}, "10.00");
    EXPECT_TRUE(sat->FiscSAT1.CFe.Dest.CNPJCPF.isEmpty());
    venda(121, {{1, "1", "10.00"}}, "529.982.247-25");
    montar(121, {{1, "10.00"}}, "10.00");
    EXPECT_EQ(sat->FiscSAT1.CFe.Dest.CNPJCPF, "52998224725");
    // A simple-regime issuer: PIS and COFINS go as 49 whatever the line says.
    empresa("CRT", 1);
    venda(122, {{1, "1", "10.00"}});
    montar(122, {{1, "10.00"}}, "10.00");
    EXPECT_EQ(sat->FiscSAT1.CFe.Det[0].Imposto.PIS.CST, TCSTPis::pis49);
    EXPECT_EQ(sat->FiscSAT1.CFe.Det[0].Imposto.COFINS.CST, TCSTCofins::cof49);
}

// ConfiguraSAT from the rows: model names (an unknown one keeps the model), the layout version
// with a point or a comma (0.09 when unreadable), environment, regime, the emulator's identities and
// the receipt printer by TIPOIMPRESSORA.
TEST_F(SatCaixaTest, ConfiguraSATPelasLinhas)
{
    struct Caso
    {
        const char* tipo;
        TFiscSATModelo modelo;
    };
    for (const Caso& c : std::vector<Caso>{{"satDinamico_stdcall", TFiscSATModelo::satDinamico_stdcall},
                                           {"qualquer", TFiscSATModelo::satDinamico_stdcall},
                                           {"mfe_Integrador_XML", TFiscSATModelo::mfe_Integrador_XML},
                                           {"satDinamico_cdecl", TFiscSATModelo::satDinamico_cdecl}}) {
        SCOPED_TRACE(c.tipo);
        terminal("TIPO_SAT_DLL", QString::fromLatin1(c.tipo));
        parametro("MFE_INPUT", pastaSat.filePath("in"));
        parametro("MFE_OUTPUT", pastaSat.filePath("out"));
        sat->ConfiguraSAT();
        EXPECT_EQ(sat->FiscSAT1.Modelo(), c.modelo);
    }
    struct Versao
    {
        QVariant texto;
        double versao;
    };
    for (const Versao& v : std::vector<Versao>{{"0.07", 0.07}, {"0,08", 0.08}, {"abc", 0.09}, {QVariant(), 0.09}}) {
        parametro("CFE_VERSAO", v.texto);
        sat->ConfiguraSAT();
        EXPECT_DOUBLE_EQ(sat->FiscSAT1.Config.infCFe_versaoDadosEnt, v.versao) << v.texto.toString().toStdString();
    }
    parametro("AMBIENTE", 0);
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscSAT1.Config.ide_tpAmb, TFiscTipoAmbiente::taProducao);
    parametro("AMBIENTE", 1);
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscSAT1.Config.ide_tpAmb, TFiscTipoAmbiente::taHomologacao);
    EXPECT_EQ(sat->FiscSAT1.Config.emit_cRegTrib, TRegTrib::RTRegimeNormal); // CRT 3
    empresa("CRT", 4);
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscSAT1.Config.emit_cRegTrib, TRegTrib::RTRegimeNormal);
    EXPECT_EQ(sat->FiscSAT1.Config.ide_CNPJ, "16716114000172");
    EXPECT_EQ(sat->FiscSAT1.Config.emit_CNPJ, "11222333000181");
    EXPECT_EQ(sat->FiscSAT1.Config.emit_IE, "110042490114");
    EXPECT_EQ(sat->FiscSAT1.Config.ide_numeroCaixa, 3);
    EXPECT_EQ(sat->FiscSAT1.ArqLOG,
              sat->PastaLog() + "SAT_" + QDate::currentDate().toString("yyyyMMdd") + ".TXT");
    terminal("MODELO_SAT_DLL", "S");
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscSAT1.Config.ide_CNPJ, QString(14, '1'));
    EXPECT_EQ(sat->FiscSAT1.Config.emit_IE, QString(12, '1'));
    terminal("MODELO_SAT_DLL", QVariant());

    // The receipt printer.
    terminal("TIPOIMPRESSORA", "1");
    terminal("PORTA", "Impressora Da Loja");
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscSAT1.Extrato(), static_cast<TFiscSATExtrato*>(&sat->FiscSATExtratoFortes1));
    EXPECT_EQ(sat->FiscSATExtratoFortes1.Impressora, "Impressora Da Loja");
    terminal("TIPOIMPRESSORA", "2");
    terminal("PORTA", "/dev/usb/LP9");
    terminal("MODELO", "ELGIN");
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscSAT1.Extrato(), static_cast<TFiscSATExtrato*>(&sat->FiscSATExtratoESCPOS1));
    EXPECT_EQ(sat->FiscPosPrinter1.Porta, "/dev/usb/LP9");
    EXPECT_EQ(sat->FiscPosPrinter1.Modelo, ppEscPosEpson);
    terminal("MODELO", "QUALQUER");
    sat->ConfiguraSAT();
    EXPECT_EQ(sat->FiscPosPrinter1.Modelo, ppTexto);

    exec("DELETE FROM VENDAS_PARAMETROS");
    dados->Commit();
    try {
        sat->ConfiguraSAT();
        FAIL();
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(TDMSat::kSemParametros));
    }
}

// The activation code, protected or in clear, reaches the device; neither form is written to the
// engine's log.
TEST_F(SatCaixaTest, CodigoDeAtivacaoChegaAoSatEFicaForaDoLog)
{
    const QString codigo = QStringLiteral("73519046");
    sattest::DispositivoFalso::definir("SATFALSO_CODIGO", codigo);
    const QString protegido = TDados::Crypt(QStringLiteral("C"), codigo);
    for (const QString& guardado : {protegido, codigo}) {
        parametro("CODIGO_ATIVACAO", guardado);
        sat->ConfiguraSAT();
        sat->FiscSAT1.DesInicializar();
        sat->FiscSAT1.Inicializar();
        sat->FiscSAT1.ConsultarStatusOperacional();
        EXPECT_EQ(sat->FiscSAT1.Resposta.codigoDeRetorno, 10000);
    }
    QFile f(sat->FiscSAT1.ArqLOG);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_TRUE(log.contains("ConsultarStatusOperacional"));
    EXPECT_FALSE(log.contains(codigo.toUtf8()));
    EXPECT_FALSE(log.contains(protegido.toUtf8()));
    qunsetenv("SATFALSO_CODIGO");
}

// "Testar SAT" of the terminals form: the device initialised, or the reason.
TEST_F(SatCaixaTest, TesteDoSatDoTerminal)
{
    TDMSat* antes = dmSat;
    dmSat = sat.get();
    InstalarTesteSat();
    TTesteSat* t = TTesteSat::Buscar();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Inicializar().inicializado);
    sat->FiscSAT1.DesInicializar();
    terminal("CAMINHO_SAT_DLL", pastaSat.filePath("nada.so"));
    EXPECT_THROW(t->Inicializar(), std::exception);
    TServico<TTesteSat>::Instalar(nullptr);
    dmSat = antes;
}

TEST(SatMFe, ErroDaRespostaDoIntegrador)
{
    EXPECT_EQ(TDMSat::GetErroMFe(QStringLiteral("<Integrador><Erro><Valor>Chave do validador inválida</Valor></Erro></Integrador>")),
              QStringLiteral("Chave do validador inválida"));
    EXPECT_EQ(TDMSat::GetErroMFe(QStringLiteral("<Erro>sem valor</Erro>")), QStringLiteral("<Erro>sem valor</Erro>"));
    EXPECT_EQ(TDMSat::NovoGUID().size(), 36);
}

// The same counter sale through an MF-e: the engine on the integrator's exchange folders of the
// settings, the fake integrator answering from the same device.
TEST_F(SatCaixaTest, VendaPeloIntegradorMFe)
{
    QDir().mkpath(pastaSat.filePath("in"));
    QDir().mkpath(pastaSat.filePath("out"));
    testsupport::IntegradorFalso falso{pastaSat.filePath("in"), pastaSat.filePath("out")};
    sat->FiscIntegrador1.Dormir = [&falso](int) { falso.Processar(); };
    terminal("TIPO_SAT_DLL", "mfe_Integrador_XML");
    parametro("CHAVE_ACESSO_MFE", TDados::Crypt(QStringLiteral("C"), QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D")));
    // The folders are settings: without them the issue stops before the device is asked.
    instalarEmissor();
    venda(130, {{1, "1", "10.00"}, {3, "1", "7.90"}});
    Conclusao r = concluirEEmitir(130, {{1, C("20.00")}});
    ASSERT_TRUE(r.concluiu);
    EXPECT_FALSE(r.finalizou);
    EXPECT_TRUE(mostrado(QStringLiteral("Erro ao transmitir venda: ")).contains(QStringLiteral("(MFE_INPUT)")))
        << textosMostrados().join('\n').toStdString();
    EXPECT_EQ(falso.pedidos, 0);

    parametro("MFE_INPUT", pastaSat.filePath("in"));
    parametro("MFE_OUTPUT", pastaSat.filePath("out"));
    EXPECT_TRUE(TEmissorDocumento::Atual().Emitir(*dados, 130, nullptr)) << textosMostrados().join('\n').toStdString();
    const QVariantMap c = cupomDaVenda(130);
    EXPECT_EQ(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_EQ(c["CHAVE"].toString().trimmed().size(), 44);
    EXPECT_EQ(situacaoVenda(130), "F");
    EXPECT_GT(falso.pedidos, 0);
    EXPECT_TRUE(sat->FiscIntegrador1.PastaInput().startsWith(pastaSat.filePath("in")));
}

namespace {

// A cash terminal whose F10 and F4 run until the device has accepted the sale and then the process
// ends at once (the fake device exits after storing the sale): nothing after the device's answer
// happens. Arguments: database, SAT module folder.
const bool g_filhoSatAceitou = testsupport::RegistrarFilho(QStringLiteral("sat-aceitou-e-caiu"), [](const QStringList& a) {
    TServico<TAmbiente>::Instalar(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    auto d = testsupport::ConectarBanco(a.value(0));
    if (!d) return 2;
    d->idEmpresa = 1;
    d->idUsuario = 1;
    d->idCaixa = 3;
    d->Lote = 7;
    d->TerminalCaixa = true;
    d->AbreEmpresa();
    d->AbreTerminalRow();
    TDMSat sat(nullptr, d.get());
    sat.PastaBase = a.value(1);
    TLogNFCe log(*d);
    TFiscNFeServicos motor;
    TAmbienteEmissaoNFCe amb;
    amb.motor = [&motor](TDados&) { return &motor; };
    amb.log = [&log](TDados&) { return &log; };
    amb.completar = [&](TServicosEmissaoNFCe& s, TDados& dd, QWidget*) { PreencherCFe(s, dd, sat, &log); };
    TServico<TEmissorDocumento>::Instalar(std::make_unique<TEmissorNFCe>(std::move(amb)));
    const TConclusaoCheckout r = ConcluirEEmitir(*d, 140, {{1, C("30.00")}});
    std::fprintf(stderr, "o caixa nao caiu: %d %s\n", int(r.finalizou), qPrintable(r.mensagem));
    return 4;
});

} // namespace

// The process dies right after the device accepted: the next F4 finds the CF-e of the stored
// session in the device and stores it; the device holds the one sale.
TEST_F(SatCaixaTest, CaixaCaiuDepoisDoAceite)
{
    venda(140, {{1, "1", "10.00"}, {2, "1", "12.00"}});
    disp->falha(QStringLiteral("sair_apos_aceitar"), QStringLiteral("EnviarDadosVenda"));
    sat.reset();
    log.reset();
    dados.reset(); // no attachment of this process while the child works and dies
    QProcess filho;
    filho.setProcessChannelMode(QProcess::MergedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                testsupport::ArgumentosFilho(QStringLiteral("sat-aceitou-e-caiu"), {arquivo, pastaSat.path()}));
    ASSERT_TRUE(filho.waitForFinished(120000));
    ASSERT_EQ(filho.exitCode(), 3) << filho.readAll().toStdString();
    disp->semFalha();

    dados = testsupport::ConectarBanco(arquivo);
    ASSERT_TRUE(dados);
    dados->idEmpresa = 1;
    dados->idUsuario = 1;
    dados->idCaixa = 3;
    dados->Lote = 7;
    dados->TerminalCaixa = true;
    dados->AbreEmpresa();
    dados->AbreTerminalRow();
    sat = std::make_unique<TDMSat>(nullptr, dados.get());
    sat->PastaBase = pastaSat.path();
    log = std::make_unique<TLogNFCe>(*dados);
    QVariantMap c = cupomDaVenda(140);
    EXPECT_NE(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_GT(c["SAT_SESSAO"].toInt(), 0);
    EXPECT_NE(situacaoVenda(140), "F");

    instalarEmissor();
    EXPECT_TRUE(TEmissorDocumento::Atual().Emitir(*dados, 140, nullptr)) << textosMostrados().join('\n').toStdString();
    c = cupomDaVenda(140);
    EXPECT_EQ(c["SITUACAO"].toString().trimmed(), "T");
    EXPECT_EQ(c["CHAVE"].toString().trimmed().size(), 44);
    EXPECT_EQ(situacaoVenda(140), "F");
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(disp->diario().filter(QStringLiteral("ConsultarNumeroSessao")).size(), 1);
}

// The payment status of an MF-e goes with the validator key of the settings (CHAVE_ACESSO_MFE), one
// per electronic line; the integrator's error answer becomes the exception.
TEST_F(SatCaixaTest, StatusDePagamentoDoMFe)
{
    QDir().mkpath(pastaSat.filePath("in"));
    QDir().mkpath(pastaSat.filePath("out"));
    testsupport::IntegradorFalso falso{pastaSat.filePath("in"), pastaSat.filePath("out")};
    falso.modo = testsupport::IntegradorFalso::Modo::ErroEE;
    QString pedidos; // the requests as they reach the integrator
    sat->FiscIntegrador1.Dormir = [&](int) {
        for (const QFileInfo& i : QDir(pastaSat.filePath("in")).entryInfoList(QDir::Files)) {
            QFile f(i.filePath());
            if (f.open(QIODevice::ReadOnly)) pedidos += QString::fromUtf8(f.readAll());
        }
        falso.Processar();
    };
    terminal("TIPO_SAT_DLL", "mfe_Integrador_XML");
    parametro("MFE_INPUT", pastaSat.filePath("in"));
    parametro("MFE_OUTPUT", pastaSat.filePath("out"));
    const QString chave = QStringLiteral("25CFE38D-3B92-46C0-91CA-CFF751A82D3D");
    parametro("CHAVE_ACESSO_MFE", TDados::Crypt(QStringLiteral("C"), chave));
    venda(160, {{1, "1", "10.00"}});
    exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL, TROCO, FEZ_TEF, CODIGOAUTORIZACAO, "
         "PARCELAS) VALUES (1601, 160, 3, 10, 10, 0, 'S', '123456', 1)");
    exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TOTAL, TROCO, FEZ_TEF) "
         "VALUES (1602, 160, 1, 0, 0, 0, 'N')");
    dados->Commit();
    sat->ConfiguraSAT();
    try {
        sat->EnviarPagamentoTEF(160);
        ADD_FAILURE() << "sem exceção";
    } catch (const EFiscException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Metodo nao suportado"));
    }
    EXPECT_EQ(falso.pedidos, 1);
    EXPECT_TRUE(pedidos.contains(chave)) << pedidos.left(600).toStdString();
    EXPECT_TRUE(pedidos.contains(QStringLiteral("EnviarStatusPagamento")));
    EXPECT_TRUE(pedidos.contains(QStringLiteral("123456")));
    EXPECT_FALSE(pedidos.contains(satfalso::SignACPadrao()));
}
