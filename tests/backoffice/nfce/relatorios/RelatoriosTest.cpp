// F7's receipt list and the consistency checks: the status condition by tab and mode, the
// receipts' value as the sum of their items' TOTAL, the rebuild of disagreeing receipts from their
// XML and the list of those still to recover, by company.
#include "tests/support/nfce/GestaoFixture.h"

#include "fiscal/print/relatorio/RLDocumento.h"
#include "pos/nfce/emissao/MontarNFCe.h"
#include "pos/sale/RepositorioVenda.h"
#include "tests/support/motor/MotorDeTeste.h"
#include "tests/support/relatorio/DestinoGravador.h"

#include <QFile>

using namespace gestaonfce;

namespace {

// These indexes are the values that Filtro.aba holds and that CondicaoSituacao turns into a status
// letter: 0 gives T, 5 gives R and 6 gives C. If the tabs are reordered, these constants have to
// follow.
constexpr int kAbaTransmitidos = 0, kAbaInutilizados = 2, kAbaRejeitadas = 5, kAbaCancelados = 6;

// Every test starts with March 2026 as the period. The defaults of nfce() (company 1, 10 March)
// fall inside it, so a receipt is left out by company or date only when a test passes another one.
class Relatorios : public GestaoFixture
{
protected:
    void SetUp() override
    {
        GestaoFixture::SetUp();
        if (HasFatalFailure()) return;
        // RDB$DATABASE has exactly one row in Firebird, so the SELECT inserts company 2 once, or
        // nothing when it already exists. The receipts with FKEMPRESA 2 rely on it.
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ) SELECT 2, 'OUTRA LOJA', 'OUTRA', '99888777000166' "
             "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM EMPRESA WHERE CODIGO = 2)");
        dados->Commit();
        gestao->Filtro.inicio = QDate(2026, 3, 1);
        gestao->Filtro.fim = QDate(2026, 3, 31);
    }
    // A receipt with one item per value (TOTAL, OUTROS); the receipt's TOTAL as given.
    void nfce(int codigo, int numero, const char* situacao, const char* total,
              const std::vector<std::pair<const char*, const char*>>& itens, int empresa = 1,
              QDate dia = QDate(2026, 3, 10), const QString& xml = {})
    {
        // TOTAL is stored as given and never summed from the items, which lets a test create a
        // receipt that disagrees with them. An empty xml is stored as NULL.
        exec("INSERT INTO NFCE_MASTER (CODIGO, SERIE, NUMERO, MODELO, TOTAL, CHAVE, SITUACAO, FKEMPRESA, "
             "DATA_EMISSAO, FK_USUARIO, XML) VALUES (?, '1', ?, '65', ?, ?, ?, ?, ?, 1, ?)",
             {codigo, numero, C(total).toVariant(), QStringLiteral("CHAVE%1").arg(numero), QString::fromLatin1(situacao),
              empresa, dia, xml.isEmpty() ? QVariant() : QVariant(xml)});
        int n = 0;
        for (const auto& [t, o] : itens) {
            ++n;
            // Item codes derive from the receipt's: the first item of receipt 7001 is 700101. They
            // stay unique while a receipt has fewer than 100 items. OUTROS is only stored beside
            // TOTAL, not added to it.
            exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                 "OUTROS, TOTAL) VALUES (?, ?, ?, 1, 1, ?, ?, 0, ?, ?)",
                 {codigo * 100 + n, codigo, n, C(t).toVariant(), C(t).toVariant(), C(o).toVariant(), C(t).toVariant()});
        }
        dados->Commit();
    }
    // Returns every text of every page, not just the numbers. QStringList::contains compares whole
    // entries, so "4101" is not found inside "CHAVE4101".
    QStringList numerosDoRelatorio(const TRLDocumento& d)
    {
        QStringList r;
        for (int p = 0; p < d.QuantidadePaginas(); ++p) r << d.Textos(p);
        return r;
    }
    // Must stay declared before trocaDestino. Members are initialised in declaration order, so the
    // other way round this nullptr would overwrite the pointer that InstalarDestinoGravador has
    // just set.
    testsupport::TRLDestinoGravador* destino = nullptr;
    TServico<TRLDestino>::Troca trocaDestino = testsupport::InstalarDestinoGravador(destino);
};

} // namespace

TEST_F(Relatorios, CondicaoDaSituacaoVemDaTabelaPorAbaEModo)
{
    // With trib the fragment uses the alias VM and starts with AND; without it, it uses NM and
    // ends with AND. The blanks are part of the comparison. An unknown tab such as 99 falls back
    // to T, and "EMAIL" gives the same three statuses whatever the tab.
    struct Caso
    {
        const char* modo;
        int aba;
        bool trib;
        const char* esperado;
    } casos[] = {
        {"RELATORIO", kAbaTransmitidos, false, " NM.SITUACAO = 'T' AND "},
        {"RELATORIO", kAbaRejeitadas, false, " NM.SITUACAO = 'R' AND "},
        {"RELATORIO", kAbaCancelados, true, " AND VM.SITUACAO = 'C'"},
        {"RELATORIO", 7, true, " AND VM.SITUACAO = 'X'"},
        {"RELATORIO", 99, false, " NM.SITUACAO = 'T' AND "},
        {"EMAIL", kAbaRejeitadas, false, " NM.SITUACAO IN ('T','I','C') AND"},
        {"EMAIL", kAbaTransmitidos, true, " AND VM.SITUACAO IN ('T','I','C')"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TGestaoNFCe::CondicaoSituacao(QString::fromLatin1(c.modo), c.aba, c.trib).toStdString(), c.esperado)
            << c.modo << " " << c.aba;
}

TEST_F(Relatorios, F7ListaSoAAbaAtualEOEmailCobreTIC)
{
    // The first four differ in status. The last two are authorised like 4101, so only the company
    // or the month can keep them out of the transmitted list.
    nfce(1, 4101, "T", "10.00", {{"10.00", "0"}});
    nfce(2, 4102, "R", "20.00", {{"20.00", "0"}});
    nfce(3, 4103, "C", "30.00", {{"30.00", "0"}});
    nfce(4, 4104, "I", "0", {});
    nfce(5, 4105, "T", "50.00", {{"50.00", "0"}}, 2);                     // another company
    nfce(6, 4106, "T", "60.00", {{"60.00", "0"}}, 1, QDate(2026, 4, 1)); // another month

    gestao->Filtro.aba = kAbaRejeitadas;
    gestao->btnRelatorioClick();
    // An ASSERT, because the next line indexes the vector and must not run when no job was
    // recorded.
    ASSERT_EQ(destino->trabalhos.size(), 1u);
    // This refers into trabalhos, and the next report adds an element that may move the storage.
    // Read what is needed from job before that click.
    const auto& job = destino->trabalhos[0];
    EXPECT_TRUE(job.visualizacao);
    EXPECT_TRUE(job.temFiltro);
    EXPECT_EQ(job.filtro.FileName, "Lista NFC-e202603.pdf");
    const QStringList texto = numerosDoRelatorio(job.documento);
    EXPECT_TRUE(texto.contains("4102")) << texto.join(" | ").toStdString();
    for (const char* fora : {"4101", "4103", "4104", "4105", "4106"}) EXPECT_FALSE(texto.contains(fora)) << fora;
    EXPECT_TRUE(texto.contains("20,00"));

    // The second report uses only its own tab's condition.
    gestao->Filtro.aba = kAbaTransmitidos;
    gestao->btnRelatorioClick();
    ASSERT_EQ(destino->trabalhos.size(), 2u);
    const QStringList t2 = numerosDoRelatorio(destino->trabalhos[1].documento);
    EXPECT_TRUE(t2.contains("4101"));
    EXPECT_TRUE(t2.contains("TRANSMITIDO"));
    for (const char* fora : {"4102", "4103", "4105", "4106"}) EXPECT_FALSE(t2.contains(fora)) << fora;

    // The accountant's list: T, I and C on any tab.
    gestao->Filtro.aba = kAbaRejeitadas;
    // Gets the data without printing. Tab 5 is selected on purpose: "RELATORIO" would give only
    // 4102 here, while "EMAIL" leaves exactly that one out.
    const TDadosRelListaNFCe email = gestao->DadosRelatorio("EMAIL");
    QStringList numeros;
    for (const TDetalheRelNFCe& d : email.Detalhe) numeros << QString::number(d.Numero);
    EXPECT_EQ(numeros, (QStringList{"4103", "4104", "4101"})); // by status, date, number
    // 30 + 0 + 10: the rejected 20, the other company's 50 and April's 60 are not counted.
    EXPECT_EQ(email.TotalGeral(), C("40.00"));
    // One summary line per status, in the same order as the details, so C comes first.
    ASSERT_EQ(email.Resumo.size(), 3);
    EXPECT_EQ(email.Resumo[0].VirtualSituacao, "CANCELADO");

    // The spreadsheet export of the preview: ";" between fields, "," before the cents.
    ASSERT_EQ(destino->trabalhos[1].opcoes.Exportacoes.size(), 1u);
    const QString csv = pasta.filePath("lista.csv");
    // The current tab is now the rejected one, yet the file must hold 4101: the export belongs to
    // the data of its own job, not to the present filter.
    destino->trabalhos[1].opcoes.Exportacoes[0].Gravar(csv);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(conteudo.contains("4101;10/03/2026;CHAVE4101;;TRANSMITIDO;10,00")) << conteudo.toStdString();
}

TEST_F(Relatorios, ValorDaNFCeESomaDoTotalDosItensComOutrosDentro)
{
    // The receipt record puts OUTROS into each item's TOTAL: 10 + 2 of OUTROS is an item TOTAL 12.
    nfce(1, 201, "T", "12.00", {{"12.00", "2.00"}});
    // Two items, 3 + 2 = 5, so the value has to come from a sum and not from a single item.
    nfce(2, 202, "T", "5.00", {{"3.00", "0"}, {"2.00", "0"}});
    gestao->Filtro.aba = kAbaTransmitidos;
    // Empty text means that no receipt disagrees. Adding OUTROS once more would give 14 against 12
    // and list receipt 201.
    EXPECT_EQ(gestao->ListarNFCeDivergentes(), "");
    const QVector<TDetalheRelNFCe> d = gestao->AbrirRelatorioDetalhe("RELATORIO");
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].Total, C("12.00"));
    EXPECT_EQ(d[1].Total, C("5.00"));
    const QVector<TTributacaoRelNFCe> t = gestao->AbrirRelatorioTributacao("RELATORIO");
    // Only the sum over all the lines is checked, 12 + 5, so the test does not depend on how the
    // items are grouped by taxation.
    Currency soma;
    for (const auto& x : t) soma += x.Total;
    EXPECT_EQ(soma, C("17.00"));
}

TEST_F(Relatorios, DivergentesRefeitosDoXMLInutilizadaNuncaEOutraEmpresaNaoBloqueia)
{
    // A saved receipt of order 900 made into an authorised one with its signed document.
    pedido(900, {{2, "1", "5.00"}});
    const int codigo = agrupar({900});
    TFiscNFeServicos motor;
    testsupport::ConfigurarMotorDeTeste(motor.Configuracoes(), pasta.path());
    motor.SetRelogio(relogioMotor);
    {
        TMontarNFCe m(*dados, motor);
        m.ConsultarEmissao = false;
        // Points the assembly at the receipt saved above, whose own number is passed to
        // MontarNFCe, so that the XML describes that receipt.
        m.Reconstrucao = TReconstrucaoNFCe{codigo, QStringLiteral("Teste")};
        TVenda v;
        v.Cabecalho.Cliente = 1;
        m.MontarNFCe(v, cupom(codigo).value("NUMERO").toString());
    }
    // The document stays in motor after m is gone. It has to be signed before XMLAssinado is read.
    motor.NotasFiscais()[0].Assinar();
    const QString xml = motor.NotasFiscais()[0].XMLAssinado();
    const QDate dia = cupom(codigo).value("DATA_EMISSAO").toDate();
    // The receipt carries the date given when it was saved, not March 2026, so the period becomes
    // its whole month. Going one month on and one day back gives the last day for any month
    // length.
    gestao->Filtro.inicio = QDate(dia.year(), dia.month(), 1);
    gestao->Filtro.fim = gestao->Filtro.inicio.addMonths(1).addDays(-1);
    // Its items now disagree with it (one deleted).
    exec("UPDATE NFCE_MASTER SET SITUACAO = 'T', XML = ? WHERE CODIGO = ?", {xml, codigo});
    exec("UPDATE NFCE_DETALHE SET TOTAL = 1 WHERE FKVENDA = ?", {codigo});
    // It has an XML like the first receipt, so its status alone can be what keeps it from being
    // rebuilt.
    nfce(7001, 7001, "I", "9.00", {{"1.00", "0"}}, 1, dia, xml);    // inutilised: never rebuilt
    nfce(7002, 7002, "T", "9.00", {{"1.00", "0"}}, 1, dia);         // no XML: stays, listed
    nfce(7003, 7003, "T", "9.00", {{"1.00", "0"}}, 2, dia);         // another company
    nfce(7004, 7004, "T", "9.00", {{"9.00", "1.00"}}, 1, dia);      // OUTROS inside TOTAL: agrees

    gestao->CorrigirTotaisDivergentes();
    EXPECT_EQ(Currency::fromVariant(valor("SELECT SUM(TOTAL) FROM NFCE_DETALHE WHERE FKVENDA = ?", {codigo})),
              Currency::fromVariant(cupom(codigo).value("TOTAL")));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM NFCE_DETALHE WHERE FKVENDA = 7001 AND TOTAL = 1"), 1);
    // Each number is preceded by a line break, which is why the text starts with one.
    EXPECT_EQ(gestao->ListarNFCeDivergentes(), "\r\n7002");

    // F11 on this company: the receipt to recover is named and the page stays closed.
    novaGestao(true);
    gestao->Filtro.inicio = QDate(dia.year(), dia.month(), 1);
    gestao->Filtro.fim = gestao->Filtro.inicio.addMonths(1).addDays(-1);
    EXPECT_FALSE(gestao->btnPDFClick());
    EXPECT_TRUE(mensagens().contains("Recupere as NFC-e:\r\n\r\n7002")) << mensagens().join(" | ").toStdString();
    // The other company's list does not see it.
    dados->idEmpresa = 2;
    EXPECT_EQ(gestao->ListarNFCeDivergentes(), "\r\n7003");
    dados->idEmpresa = 1;
}

TEST_F(Relatorios, DataInvalidaParaOsRelatorios)
{
    // A null QDate is invalid. The end date stays valid, so a bad start alone must raise the
    // error, in the correction as well as in the reports.
    gestao->Filtro.inicio = QDate();
    EXPECT_THROW(gestao->CorrigirTotaisDivergentes(), ENFCeGestao);
    EXPECT_THROW(gestao->AbrirRelatorioResumo("RELATORIO"), ENFCeGestao);
}
