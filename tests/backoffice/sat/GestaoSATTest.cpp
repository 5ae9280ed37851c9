/*
 * Runs the back office's SAT receipt list through searching, cancelling, sending, monthly export
 * and its screen, against a test database, a fake SAT device, a captured TCP printer and a local
 * mail listener. The fixture seeds company, terminal and rights, then builds the device module and
 * the list object on one shared connection. Tests insert receipts directly in the tables, list
 * them by status, act on a row of that list, and check the outcome in the database, the recorded
 * dialogs and the device's command diary. Actions work on rows as last listed, so a receipt must
 * be listed under its current status before it can be picked.
 */
#include "backoffice/sat/GestaoSAT.h"
#include "backoffice/sat/telas/FrmSat.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "pos/sat/DmSat.h"
#include "simulacao/SmtpTeste.h"
#include "tests/support/ImpressoraTcp.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/LojaNFCeTeste.h"
#include "tests/support/sat/DispositivoFalso.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// A shop issuing SAT CF-e at the cash terminal CAIXA01 with the fake device, its receipts listed by
// the back office's SAT list; the operator holds every right of the screen.
class ListaSAT : public testsupport::BancoTeste
{
protected:
    // Order matters: the base class provides `dados`, the rows are written and committed before
    // AbreEmpresa() and AbreTerminalRow() run, and the list object comes last because it needs the
    // menu key, the rights and `sat`.
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The terminal name must match the VENDAS_TERMINAIS row updated below, which carries the
        // device library and the printer address.
        ambiente.emplace(TAmbienteFixo::RelogioReal(QStringLiteral("CAIXA01")));
        disp = std::make_unique<sattest::DispositivoFalso>();
        testsupport::CriarLojaNFCe(*dados);
        // The UPDATE that follows would touch no row in an empty CONFIG, so a blank one is created
        // first.
        if (dados->Valor("SELECT COUNT(*) FROM CONFIG").toInt() == 0)
            exec("INSERT INTO CONFIG (CODIGO, CNPJ, EMPRESA) VALUES (1, '', '')");
        exec("UPDATE CONFIG SET CNPJ = '16.716.114/0001-72', EMPRESA = 'FISC SISTEMAS'");
        // The activation code is stored encrypted with the "C" mode of TDados::Crypt; the linking
        // signature goes in as it is.
        exec("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S', CFE_VERSAO = '0,08', CODIGO_ATIVACAO = ?, "
             "CODIGO_VINCULACAO = ? WHERE EMPRESA = 1",
             {TDados::Crypt(QStringLiteral("C"), satfalso::CodigoPadrao()), satfalso::SignACPadrao()});
        impressora.statusNormal();
        // PORTA receives the address of the in-process printer, so whatever the terminal prints
        // can be read back with impressora.capturado().
        exec("UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = 'satDinamico_cdecl', CAMINHO_SAT_DLL = ?, TIPOIMPRESSORA = '2', "
             "PORTA = ?, MODELO = 'EPSON', VELOCIDADE = '9600', COLUNAS = '48' WHERE NOME = 'CAIXA01'",
             {sattest::bibliotecaFalsa(), impressora.endereco()});
        exec("INSERT INTO USUARIOS (CODIGO, LOGIN, SENHA, ECAIXA, ATIVO, SUPERVISOR) VALUES (1, 'MARIA', 'x', 'C', 'S', 'N')");
        // Valor() gives an invalid QVariant when the screen is not registered yet. The new code is
        // MAX + 1, or 1 in an empty table thanks to COALESCE.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = 'MnNFCe'").isValid())
            exec("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                 "FROM TELAS), 'MnNFCe', 'NFC-e', 1, 0, 'S')");
        // Must follow the TELAS insert: direitos() selects the screen's code from that table and
        // would insert no permission without the row.
        direitos("S");
        dados->Commit();
        dados->AbreEmpresa();
        dados->AbreTerminalRow();
        // The same key as the TELAS row that direitos() grants rights on; set before novaGestao()
        // loads the permissions.
        dados->aMenu = QStringLiteral("MnNFCe");
        sat = std::make_unique<TDMSat>(nullptr, dados.get());
        sat->PastaBase = pastaSat.path();
        // Replaces the printer's pause with a no-op, so printing does not slow the tests.
        sat->FiscPosPrinter1.Dormir = [](int) {};
        hoje = TAmbiente::Atual().Agora().date();
        gestao = novaGestao(*dados);
    }
    // Releases in reverse order of use: `gestao` holds a raw pointer to `sat`, and `sat` one to
    // `dados`, so each user goes before what it points to, and the base class closes last.
    void TearDown() override
    {
        gestao.reset();
        sat.reset();
        disp.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    // Builds a list object on the given connection, but always with the fixture's single `sat`.
    // Its dialogs and reports are replaced by lambdas that write to the fixture, so two list
    // objects add to the same `supervisor` count and `visualizados` list.
    std::unique_ptr<TGestaoSAT> novaGestao(TDados& d)
    {
        auto g = std::make_unique<TGestaoSAT>(d, sat.get());
        // A subfolder of the temporary directory, apart from the base folder given to `sat`;
        // everything vanishes with `pastaSat`.
        g->PastaBase = pastaSat.filePath("raiz");
        g->Servicos().AutorizarSupervisor = [this] {
            ++supervisor;
            return autorizar;
        };
        // Writes a small placeholder instead of rendering a report. The file has to exist, since
        // the export test checks for it and expects it as a mail attachment.
        g->Servicos().GravarRelatorioPdf = [](const QVector<TCFeDoPeriodo>& l, const QDate&, const QDate&,
                                             const QString& arq) {
            QFile f(arq);
            if (!f.open(QIODevice::WriteOnly)) return false;
            f.write("%PDF-1.4 Lista SAT " + QByteArray::number(int(l.size())));
            return true;
        };
        g->Servicos().VisualizarRelatorio = [this](const QVector<TCFeDoPeriodo>& l, const QDate&, const QDate&) {
            visualizados << int(l.size());
        };
        // Rights are loaded here, so a test that calls direitos() afterwards builds a new object
        // to work under the changed rights.
        g->CarregarPermissoes();
        // The device dates its CF-e 2 May 2024: the list reaches back to that month.
        g->Filtro.Inicio = QDate(2024, 5, 1);
        return g;
    }
    // Replaces all of user 1's permissions with one row for this screen. Only EDITAR varies; the
    // other rights stay 'S'.
    void direitos(const char* editar)
    {
        exec("DELETE FROM PEMISSOES WHERE FKUSUARIO = 1");
        exec("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
             "SELECT 1, CODIGO, 'S', ?, 'S', 'S', 'S' FROM TELAS WHERE TELA = 'MnNFCe'",
             {QString::fromLatin1(editar)});
        dados->Commit();
    }
    // Does not commit; callers do so once their group of statements is complete.
    void exec(const QString& sql, const QVariantList& p = {}) { dados->Executa(sql, p); }

    // A pending receipt (status `situacao`) of sale `venda` with one item of 50.00 of product 1,
    // paid by the sale's lines (method, amount) with `dinheiro` handed over.
    void cupom(int codigo, const char* situacao, const char* barra = "7891234567895", const char* cpf = "",
               const char* dinheiro = "0", std::vector<std::pair<int, const char*>> pagamentos = {{1, "50.00"}},
               QDate data = {})
    {
        // An omitted date arrives as an invalid QDate and becomes today.
        if (!data.isValid()) data = hoje;
        // Every key derives from `codigo`: receipt 1 has sale 501, number 101, item row 10 and
        // first payment 5011. Codes must differ within a test, and an eleventh payment of sale 501
        // would take key 5021, the first one of sale 502.
        const int venda = 500 + codigo;
        // The total stays at 50 and TROCO at 0 whatever cash is handed over; `dinheiro` alone
        // carries the larger amount.
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, "
             "TOTAL, PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO, CPF_NOTA, DINHEIRO, TROCO, FK_USUARIO) "
             "VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, 50, 0, 0, 50, 0, 0, 'F', ?, ?, 0, 1)",
             {venda, QString::fromLatin1(cpf), QString::fromLatin1(dinheiro)});
        int n = 0;
        // TIPO follows the method: 1 gives "D", 2 gives "C", anything else "E".
        for (const auto& [forma, valor] : pagamentos)
            exec("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, TIPO, VALOR, ID_FORMA, FEZ_TEF) VALUES (?, ?, ?, ?, ?, 'N')",
                 {venda * 10 + ++n, venda, forma == 1 ? "D" : (forma == 2 ? "C" : "E"), QString::fromLatin1(valor),
                  forma});
        exec("INSERT INTO NFCE_MASTER (CODIGO, FKEMPRESA, MODELO, SERIE, NUMERO, SITUACAO, DATA_EMISSAO, TOTAL, DESCONTO, "
             "SUBTOTAL, ID_CLIENTE, CPF_NOTA, FK_CAIXA, FK_VENDA, DINHEIRO, FK_USUARIO, FK_VENDEDOR, TRIB_FED, TRIB_EST, "
             "TRIB_MUN, TRIB_IMP) VALUES (?, 1, '59', '1', ?, ?, ?, 50, 0, 50, 1, ?, 3, ?, ?, 1, 1, 1, 2, 0, 0)",
             {codigo, 100 + codigo, QString::fromLatin1(situacao), data, QString::fromLatin1(cpf), venda,
              QString::fromLatin1(dinheiro)});
        // Despite its name, FKVENDA holds the receipt's CODIGO here, not the sale's 500 + codigo;
        // tests that delete items rely on that.
        exec("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, COD_BARRA, NCM, CFOP, UNIDADE, QTD, PRECO, "
             "VALOR_ITEM, VDESCONTO, OUTROS, TOTAL, CST, CSOSN, ALIQ_ICMS, CST_PIS, CST_COFINS, BASE_PIS_ICMS, "
             "ALIQ_PIS_ICMS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, TRIB_FED, TRIB_EST, TRIB_MUN, TRIB_IMP) "
             "VALUES (?, ?, 1, 1, ?, '10063021', '5102', 'UN', 1, 50, 50, 0, 0, 50, '000', '102', 18, '01', '01', 50, "
             "0.65, 50, 3, 1, 2, 0, 0)",
             {codigo * 10, codigo, QString::fromLatin1(barra)});
        dados->Commit();
    }
    // The column name is spliced into the statement because a name cannot be bound as a parameter;
    // the code itself is bound.
    QVariant coluna(int codigo, const char* c)
    {
        return dados->Valor(QStringLiteral("SELECT %1 FROM NFCE_MASTER WHERE CODIGO = ?").arg(QLatin1String(c)), {codigo});
    }
    // Trimmed so that blank padding in the column cannot defeat a comparison with a one-letter
    // status.
    QString situacao(int codigo) { return coluna(codigo, "SITUACAO").toString().trimmed(); }
    // Changes only the status; dates, text, column and order keep what the test set before.
    void listar(const char* s)
    {
        gestao->Filtro.Situacao = QString::fromLatin1(s);
        gestao->Localizar();
    }
    // Looks in the rows of the last Localizar(), not in the database. A receipt outside that list
    // yields an empty record, and a row found may be older than the stored one.
    QSqlRecord linha(int codigo)
    {
        for (const QSqlRecord& r : gestao->Cupons())
            if (r.value("CODIGO").toInt() == codigo) return r;
        return {};
    }
    // Texts of the dialogs recorded so far, oldest first. They pile up until registros.clear(),
    // which tests call before comparing the whole list.
    QStringList textos() const
    {
        QStringList r;
        for (const auto& reg : dialogos->registros) r << reg.texto;
        return r;
    }
    // Counts diary entries containing the name, over the whole test so far, not since the last
    // call.
    int comandos(const char* c) const { return disp->diario().filter(QString::fromLatin1(c)).size(); }
    // A receipt sent to the device and listed as transmitted.
    void transmitido(int codigo)
    {
        cupom(codigo, "O");
        listar("O");
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with
        // the receipt still unsent.
        ASSERT_TRUE(gestao->Enviar(linha(codigo))) << textos().join(" | ").toStdString();
        // Lists again under the new status, so that linha() finds the receipt with its transmitted
        // data.
        listar("T");
    }

    std::optional<TServico<TAmbiente>::Troca> ambiente;
    std::unique_ptr<sattest::DispositivoFalso> disp;
    testsupport::ImpressoraTcp impressora;
    QTemporaryDir pastaSat;
    // Declared before `gestao`, so that even without TearDown() the list object would be destroyed
    // first.
    std::unique_ptr<TDMSat> sat;
    std::unique_ptr<TGestaoSAT> gestao;
    QDate hoje;
    // How often the supervisor's authorisation was requested; `autorizar` is the answer given.
    int supervisor = 0;
    bool autorizar = true;
    // One entry per report preview, holding the number of receipts it was given.
    QVector<int> visualizados;
};

// ---- the list --------------------------------------------------------------------------------

TEST_F(ListaSAT, BuscaPorStatusTextoEOrdem)
{
    // Receipt 1 keeps series '1', so after the updates the pending ones have series '1' and '12',
    // while series '2' belongs to a receipt of another status.
    cupom(1, "O");
    cupom(2, "O");
    cupom(3, "G");
    exec("UPDATE NFCE_MASTER SET SERIE = '12' WHERE CODIGO = 2");
    exec("UPDATE NFCE_MASTER SET SERIE = '2' WHERE CODIGO = 3");
    dados->Commit();
    listar("O");
    EXPECT_EQ(gestao->Cupons().size(), 2);
    EXPECT_EQ(gestao->TotalCupons().toString(2), "100.00");
    // Series beginning with 1.
    gestao->Filtro.Situacao = "O";
    gestao->Filtro.Texto = "1";
    // Column 0 is the series, matched by its beginning: "1" finds '1' and '12', "12" only receipt
    // 2.
    gestao->Filtro.Coluna = 0;
    gestao->Localizar();
    EXPECT_EQ(gestao->Cupons().size(), 2);
    gestao->Filtro.Texto = "12";
    gestao->Localizar();
    ASSERT_EQ(gestao->Cupons().size(), 1);
    EXPECT_EQ(gestao->Cupons()[0].value("CODIGO").toInt(), 2);
    // A typed text reaches the statement as a parameter.
    gestao->Filtro.Texto = "1' OR '1'='1";
    gestao->Localizar();
    // Taken literally, no series begins with that text, so the list is empty.
    EXPECT_TRUE(gestao->Cupons().isEmpty());
    // "Total" clicked twice: series ascending, then total descending.
    gestao->Filtro.Texto.clear();
    gestao->OrdenarPor(9);
    // The second click on the same column flips its direction instead of adding it again; the
    // series stays the leading key.
    gestao->OrdenarPor(9);
    EXPECT_EQ(gestao->Filtro.Ordem, " DESC");
    QVariantList p;
    EXPECT_TRUE(gestao->MontarSql(gestao->Filtro, p).endsWith("ORDER BY M.SERIE, M.TOTAL DESC"));
}

// ---- cancellation ----------------------------------------------------------------------------

TEST_F(ListaSAT, CancelarSoTransmitidoESemDireitoNadaAcontece)
{
    cupom(1, "O");
    listar("O");
    EXPECT_FALSE(gestao->Cancelar(linha(1)));
    EXPECT_EQ(textos(), QStringList{TGestaoSAT::kNaoCancela});

    // Without EDITAR, F2 to F4 do nothing at all.
    direitos("N");
    gestao = novaGestao(*dados);
    // The new object starts without this listing; without it linha(1) would be an empty record and
    // the refusals below would prove nothing about a real row.
    listar("O");
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->Cancelar(linha(1)));
    EXPECT_FALSE(gestao->Enviar(linha(1)));
    EXPECT_EQ(gestao->EnviarTodos(linha(1)), 0);
    // No message at all, unlike the refusal above, which shows kNaoCancela.
    EXPECT_TRUE(textos().isEmpty());
    EXPECT_EQ(comandos("EnviarDadosVenda"), 0);
    EXPECT_EQ(situacao(1), "O");
}

TEST_F(ListaSAT, CancelaAUltimaVendaComSupervisor)
{
    transmitido(1);
    ASSERT_EQ(situacao(1), "T");
    const QString chave = coluna(1, "CHAVE").toString();
    dialogos->registros.clear();

    // The supervisor refuses: nothing goes to the device.
    autorizar = false;
    EXPECT_FALSE(gestao->Cancelar(linha(1)));
    EXPECT_EQ(supervisor, 1);
    EXPECT_EQ(comandos("CancelarUltimaVenda"), 0);

    // A device that does not answer "8000": the row is left as it was.
    autorizar = true;
    disp->falha("vazia", "ConsultarSAT");
    EXPECT_FALSE(gestao->Cancelar(linha(1)));
    EXPECT_EQ(situacao(1), "T");
    // The status query precedes the cancellation, so its failure keeps the command from being
    // issued.
    EXPECT_EQ(comandos("CancelarUltimaVenda"), 0);
    disp->semFalha();

    // A signed-in supervisor is not asked; 7000 cancels.
    dados->eSupervisor = true;
    // Cleared because the earlier attempts asked for authorisation; a zero afterwards then belongs
    // to this call alone.
    supervisor = 0;
    dialogos->registros.clear();
    ASSERT_TRUE(gestao->Cancelar(linha(1))) << textos().join(" | ").toStdString();
    EXPECT_EQ(supervisor, 0);
    EXPECT_EQ(situacao(1), "C");
    EXPECT_EQ(coluna(1, "FLAG").toString().trimmed(), "N");
    const QString canc = coluna(1, "XML_CANCELAMENTO").toString();
    EXPECT_TRUE(canc.contains("CFeCanc")) << canc.left(300).toStdString();
    EXPECT_TRUE(canc.contains(chave.right(20)));
    EXPECT_TRUE(textos().contains("Cancelamento realizado com sucesso!"));

    // F5 on the cancelled row prints the cancellation receipt.
    listar("C");
    // Empties the printer's capture, so the text found below can only come from the reprint.
    impressora.capturado();
    impressora.limpar();
    gestao->Reimprimir(linha(1));
    const QByteArray impresso = impressora.capturado();
    EXPECT_TRUE(impresso.contains("CANCELAMENTO")) << impresso.left(600).toStdString();
}

// ---- rebuild and sending ---------------------------------------------------------------------

TEST_F(ListaSAT, EnviarRecusaTransmitidoEGravaOAceito)
{
    transmitido(1);
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->Enviar(linha(1)));
    EXPECT_EQ(textos(), QStringList{TGestaoSAT::kSoGravados});
    EXPECT_EQ(gestao->EnviarTodos(linha(1)), 0);
    // The single send is the one made by transmitido(); neither refused attempt reached the
    // device.
    EXPECT_EQ(comandos("EnviarDadosVenda"), 1);

    // 6000 stored: key, number, the device's serial, the CF-e's date, "T".
    EXPECT_EQ(coluna(1, "CHAVE").toString().size(), 44);
    EXPECT_GT(coluna(1, "SAT_NUMERO_CFE").toInt(), 0);
    EXPECT_FALSE(coluna(1, "SAT_NUMERO_SERIE").toString().trimmed().isEmpty());
    // cupom() stored today's date; acceptance replaces it with the device's.
    EXPECT_EQ(coluna(1, "DATA_EMISSAO").toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(coluna(1, "FLAG").toString().trimmed(), "N");
    EXPECT_TRUE(coluna(1, "XML").toString().contains("<CFe"));
}

TEST_F(ListaSAT, ConsumidorFinalComCpfCurtoETrocoNoDinheiro)
{
    // Default customer with an 8-digit CPF; 50.00 paid in cash with 100.00 handed over.
    cupom(1, "G", "7891234567895", "1234567-8", "100.00");
    listar("G");
    ASSERT_TRUE(gestao->Enviar(linha(1))) << textos().join(" | ").toStdString();
    const QString xml = coluna(1, "XML").toString();
    // Eight digits do not make an 11-digit CPF, so the consumer goes out unidentified instead of
    // the send failing.
    EXPECT_FALSE(xml.contains("<CPF>")) << xml.toStdString();
    EXPECT_EQ(xml.count("<MP>"), 1);
    EXPECT_TRUE(xml.contains("<cMP>01</cMP>"));
    // The payment carries the 100.00 handed over, not the 50.00 of the sale's payment line.
    EXPECT_TRUE(xml.contains("<vMP>100.00</vMP>")) << xml.toStdString();
}

TEST_F(ListaSAT, GtinInvalidoOuSemItensNadaEnviado)
{
    // Only the check digit is wrong. For 789123456789 the weighted sum is 36 + 3 × 33 = 135, so
    // the digit must be 5, as in cupom()'s default barcode, and not 0.
    cupom(1, "O", "7891234567890");
    cupom(2, "O");
    exec("DELETE FROM NFCE_DETALHE WHERE FKVENDA = 2");
    dados->Commit();
    listar("O");
    EXPECT_FALSE(gestao->Enviar(linha(1)));
    // Guards the last() below, which must not be called on an empty list.
    ASSERT_FALSE(textos().isEmpty());
    EXPECT_TRUE(textos().last().contains("GTIN inválido: ")) << textos().last().toStdString();
    EXPECT_FALSE(gestao->Enviar(linha(2)));
    EXPECT_TRUE(textos().last().startsWith("Não Existe Produto Cadastrado Para Venda!"));
    EXPECT_EQ(comandos("EnviarDadosVenda"), 0);
    EXPECT_EQ(situacao(1), "O");
    EXPECT_EQ(situacao(2), "O");
    // A failed send leaves the row free for the next press.
    EXPECT_TRUE(coluna(1, "ULTIMA_TENTATIVA").isNull());
}

TEST_F(ListaSAT, DoisRetaguardasEnviaTodosMandamUmaVez)
{
    cupom(1, "O");
    cupom(2, "O");
    // A second connection with its own session state: company, user and menu have to be set before
    // novaGestao() loads the rights.
    auto outra = OutraConexao();
    outra->idEmpresa = 1;
    outra->idUsuario = 1;
    outra->aMenu = "MnNFCe";
    outra->AbreEmpresa();
    auto gestao2 = novaGestao(*outra);
    listar("O");
    // Copies status and dates, so both lists select the same receipts. Both are loaded before
    // anything is sent, which leaves the second one stale.
    gestao2->Filtro = gestao->Filtro;
    gestao2->Localizar();
    ASSERT_EQ(gestao2->Cupons().size(), 2);

    EXPECT_EQ(gestao->EnviarTodos(gestao->Cupons()[0]), 2) << textos().join(" | ").toStdString();
    // The second back office's list still shows both as pending: neither is sent again.
    EXPECT_EQ(gestao2->EnviarTodos(gestao2->Cupons()[0]), 0);
    // One send per receipt, both from the first back office.
    EXPECT_EQ(comandos("EnviarDadosVenda"), 2);
    EXPECT_EQ(situacao(1), "T");
    EXPECT_EQ(situacao(2), "T");
}

// ---- month export ----------------------------------------------------------------------------

TEST_F(ListaSAT, ExportacaoDoMes)
{
    transmitido(1);
    transmitido(2);
    // Leaves one transmitted and one cancelled receipt in the same month, the two kinds the export
    // has to deliver.
    ASSERT_TRUE(gestao->Cancelar(linha(2)));
    // The CF-e are dated by the device's clock (2 May 2024): the list of that month.
    gestao->Filtro.Inicio = QDate(2024, 5, 1);
    gestao->Filtro.Fim = QDate(2024, 5, 31);
    listar("T");
    const auto pagina = gestao->AbrirExportacao();
    ASSERT_TRUE(pagina);
    // The folder carries a CNPJ other than the one SetUp() wrote to CONFIG; the file name is the
    // filter's year and month.
    EXPECT_TRUE(pagina->Arquivo.endsWith("CFe/Remessa/11222333000181/202405.zip")) << pagina->Arquivo.toStdString();
    // A leftover of an earlier run in the month folder.
    QFile sobra(QDir(pagina->PastaMes).filePath("35990000000000000000000000000000000000000000.xml"));
    ASSERT_TRUE(sobra.open(QIODevice::WriteOnly));
    sobra.write("<CFe/>");
    sobra.close();

    // The month check.
    gestao->Filtro.Inicio = QDate(2024, 5, 15);
    gestao->Filtro.Fim = QDate(2024, 6, 14);
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->Gerar());
    EXPECT_EQ(textos(), QStringList{"Período Inválido"});
    gestao->Filtro.Inicio = QDate(2024, 5, 1);
    gestao->Filtro.Fim = QDate(2024, 5, 31);

    // One receipt in contingency on the 20th blocks the month.
    cupom(3, "O", "7891234567895", "", "0", {{1, "50.00"}}, QDate(2024, 5, 20));
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->Gerar());
    ASSERT_EQ(textos().size(), 1);
    EXPECT_TRUE(textos()[0].startsWith(TGestaoSAT::kNaoEnviados));
    // The items go before their receipt. Once both are gone, nothing pending blocks the month.
    exec("DELETE FROM NFCE_DETALHE WHERE FKVENDA = 3");
    exec("DELETE FROM NFCE_MASTER WHERE CODIGO = 3");
    dados->Commit();

    dialogos->registros.clear();
    ASSERT_TRUE(gestao->Gerar()) << textos().join(" | ").toStdString();
    EXPECT_EQ(textos(), QStringList{"Compactação concluída!"});
    ASSERT_EQ(gestao->ArquivosDaRemessa().size(), 2);
    const QString chave2 = coluna(2, "CHAVE").toString();
    QFile canc(QDir(pagina->PastaMes).filePath(chave2 + ".xml"));
    ASSERT_TRUE(canc.open(QIODevice::ReadOnly));
    // The cancelled receipt is exported under its sale key, but with the cancellation XML as
    // content.
    EXPECT_TRUE(canc.readAll().contains("CFeCanc"));
    EXPECT_TRUE(QFile::exists(pagina->CaminhoRelatorio + "Lista SAT.pdf"));
    // The archive holds this run's two files under bare names, not the leftover.
    QProcess unzip;
    // Reads the archive with Python's own zip module, so python3 must be on the PATH; if it cannot
    // start, waitForFinished() returns false and the test stops there.
    unzip.start("python3", {"-c", "import sys,zipfile;print('\\n'.join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))",
                            pagina->Arquivo});
    ASSERT_TRUE(unzip.waitForFinished(20000));
    const QStringList nomes = QString::fromUtf8(unzip.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QStringList esperados{coluna(1, "CHAVE").toString() + ".xml", chave2 + ".xml"};
    // Python prints the names sorted, so the expected ones are sorted too before the comparison.
    esperados.sort();
    EXPECT_EQ(nomes, esperados);

    // The mail reaches the local listener with both attachments.
    testsupport::ServidorSmtpTeste servidor(testsupport::ServidorSmtpTeste::Modo::Plano, {}, {}, "loja@teste.local",
                                            "SENHA-SMTP");
    // The port is known only once the listener exists, so the settings are written after it. SSL
    // and TLS are off to match its plain mode, and the password is stored encrypted.
    for (const auto& [c, v] : std::vector<std::pair<QString, QVariant>>{{"EMAILHOST", "127.0.0.1"},
                                                                         {"EMAILPORTA", QString::number(servidor.Porta())},
                                                                         {"EMAILUSER", "loja@teste.local"},
                                                                         {"EMAILSENHA", TCrypt::Crypt("C", "SENHA-SMTP")},
                                                                         {"EMAILSSL", "N"},
                                                                         {"EMAILTLS", "N"}})
        exec(QStringLiteral("UPDATE VENDAS_PARAMETROS SET %1 = ? WHERE EMPRESA = 1").arg(c), {v});
    dados->Commit();
    dialogos->registros.clear();
    // A recipient of blanks only is refused before any connection; the single message counted
    // below confirms it.
    EXPECT_FALSE(gestao->EnviarEmail("  ", linha(1)));
    EXPECT_EQ(textos(), QStringList{"Informe E-mail do Contador!"});
    ASSERT_TRUE(gestao->EnviarEmail("Contador@Escritorio.com", linha(1))) << textos().join(" | ").toStdString();
    const auto ms = servidor.Mensagens();
    ASSERT_EQ(ms.size(), 1u);
    // The recipient is lower-cased before sending.
    EXPECT_EQ(ms[0].para, std::vector<std::string>{"contador@escritorio.com"});
    const std::string& m = ms[0].dados;
    EXPECT_NE(m.find("XML SAT REF.202405"), std::string::npos);
    EXPECT_NE(m.find("202405.zip"), std::string::npos);
    EXPECT_NE(m.find("Lista SAT.pdf"), std::string::npos);
    EXPECT_EQ(m.find("SENHA-SMTP"), std::string::npos);
}

TEST_F(ListaSAT, ExportacaoSemXmlNaoDeixaArquivo)
{
    transmitido(1);
    // The receipt stays transmitted but has no stored XML to put in the archive.
    exec("UPDATE NFCE_MASTER SET XML = NULL WHERE CODIGO = 1");
    dados->Commit();
    gestao->Filtro.Inicio = QDate(2024, 5, 1);
    gestao->Filtro.Fim = QDate(2024, 5, 31);
    listar("T");
    const auto pagina = gestao->AbrirExportacao();
    ASSERT_TRUE(pagina);
    dialogos->registros.clear();
    EXPECT_FALSE(gestao->Gerar());
    // The message ends with the receipt's number, 100 + 1, not its code.
    EXPECT_EQ(textos(), QStringList{QString(TGestaoSAT::kSemXml) + "101"});
    EXPECT_FALSE(QFile::exists(pagina->Arquivo));
}

// ---- the screen ------------------------------------------------------------------------------

TEST_F(ListaSAT, TelaListaComTeclasEItens)
{
    cupom(1, "O");
    // The form owns its list object, so the fixture's replaced services do not apply to it and the
    // preview is replaced again.
    TfrmSat f(*dados, sat.get());
    f.Gestao().Servicos().VisualizarRelatorio = [this](const QVector<TCFeDoPeriodo>& l, const QDate&, const QDate&) {
        visualizados << int(l.size());
    };
    f.show();
    EXPECT_EQ(f.DBGrid1->rowCount(), 0); // the "Transmitidos" tab
    // Changing tabs reloads the grid with that tab's status, with no separate search.
    f.TabSet1->setCurrentIndex(2);       // "Contigência"
    ASSERT_EQ(f.DBGrid1->rowCount(), 1);
    // The ">>" prefix marks the column the list is sorted by.
    EXPECT_EQ(f.DBGrid1->horizontalHeaderItem(0)->text(), ">>Série");
    // A double click loads the receipt's items into the second grid and their total into the
    // label.
    f.DBGrid1DblClick();
    EXPECT_EQ(f.DBGrid2->rowCount(), 1);
    EXPECT_TRUE(f.lblTotalItens->text().endsWith("50,00"));
    // F6 with no transmitted or cancelled receipt shows nothing.
    f.FormKeyDown(Qt::Key_F6);
    EXPECT_TRUE(visualizados.isEmpty());
    // F4 sends the selected receipt.
    f.FormKeyDown(Qt::Key_F4);
    // The key goes through a real send to the fake device, so the stored status changes as it does
    // with Enviar().
    EXPECT_EQ(situacao(1), "T");
}

} // namespace
