// TEF at the checkout: the sale's card lines charged through the TEF form on the scripted
// provider, confirmed in order once the sale is "F", undone when the sale is left.
#include "pos/tef/telas/FormMenuTEF.h"
#include "pos/tef/telas/FrmTef.h"
#include "pos/tef/TefCheckout.h"
#include "pos/tef/LinhasTef.h"
#include "backoffice/pagamento/CadastroFPG.h"
#include "pos/tef/telas/VinculaPagamento.h"
#include "common/base/Ambiente.h"
#include "common/dados/Dados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/ui/JanelasRoteiro.h"
#include "simulacao/TefDriverRoteiro.h"
#include "tests/support/ModoFilho.h"
#include "tests/support/ImpressoraTcp.h"
#include "common/base/PontosDeFalha.h"
#include "tests/support/TestPaths.h"
#include "common/db/ConfigBanco.h"
#include "common/db/TransacaoDados.h"
#include "tests/support/db/ServidorTeste.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <algorithm>
#include <string>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

constexpr int kModelo = 92;

Currency C(const char* s)
{
    return *Currency::parse(QString::fromLatin1(s));
}

// A shop with a cash terminal using TEF, the counter customer and three payment methods:
// 1 cash, 2 credit card (TEF, receivable), 7 debit card (TEF).
class CaixaComTef : public testsupport::BancoTeste
{
protected:
    std::optional<TServico<TAmbiente>::Troca> ambiente;
    void SetUp() override
    {
        BancoTeste::SetUp();
        ambiente.emplace(
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0)), QStringLiteral("CAIXA01")));
        exec(
            "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, DESCONTO_MAXIMO, ACRESCIMO_MAXIMO, LANCAR_CARTAO_CR, ID_PLANO_VENDA, "
            "ID_PLANO_TAXA_CARTAO, ID_CAIXA_GERAL, TRANSMITIR_CARTAO_AUTO, HABILITA_ACRESCIMO, PAGAMENTO_DINHEIRO) "
            "VALUES (1, 'LOJA', 'LOJA', 0, 0, 'S', 11, 12, 5, 'N', 'S', 'N')");
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 1)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'JOAO')");
        exec("INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6) "
             "VALUES ('CAIXA01', 'F', 'N', 'S', 'S', 'S', 'S')");
        exec("DELETE FROM FORMA_PAGAMENTO");
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO) VALUES (1, 'DINHEIRO', 'D', 'X', 'S', 'D')");
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, INTERVALO, DIAS, TAXA, FKCONTADESTINO, "
            "ATALHO, USA_TEF) VALUES (2, 'CARTAO CREDITO', 'C', 'R', 'S', 3, 30, 30, 3, 0, 'C', 'S')");
        exec(
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF) VALUES (7, 'CARTAO DEBITO', 'E', 'X', 'S', 'S')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF, TIPO_FINANCIAMENTOTEF) "
             "VALUES (8, 'VALE REFEICAO', 'R', 'X', 'S', 'S', 1)");
        dados->Commit();
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->TerminalCaixa = true;
        dados->AbreEmpresa();
    }
    void TearDown() override
    {
        ambiente.reset();
        BancoTeste::TearDown();
    }
    void exec(const char* sql, const QVariantList& p = {}) { dados->Executa(QString::fromUtf8(sql), p); }
    void terminal(const char* coluna, const QVariant& v)
    {
        dados->Executa(QString("UPDATE VENDAS_TERMINAIS SET %1 = ? WHERE NOME = 'CAIXA01'").arg(coluna), {v});
        dados->Commit();
    }
    // A sale of one item of the given value.
    void venda(int codigo, const char* total)
    {
        exec(
            "INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
            "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, 0, 0, ?, 0, 0, 'X')",
            {codigo, C(total).toVariant(), C(total).toVariant()});
        testsupport::GarantirProduto(*dados, 1);
        exec(
            "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
            "VALUES (?, ?, 1, 1, 1, ?, ?, 0, 0, ?)",
            {codigo * 100 + 1, codigo, C(total).toVariant(), C(total).toVariant(), C(total).toVariant()});
        dados->Commit();
    }
    int linha(int venda, int forma)
    {
        return dados->Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = ?", {venda, forma})
            .toInt();
    }
    int contar(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p).toInt(); }
};

// The cloud payment terminal, scripted: one result per charge (none left: paid), the card data
// saved on the line with the terminal's type code as TIPO_TEF.
struct NuvemRoteiro : TPagarNaNuvem
{
    TDados* dados = nullptr;
    QString empresa = "LOJA NUVEM";
    QString motivo = "Terminal em nuvem sem credenciais configuradas.";
    QList<int> resultados;
    bool salvar = true;
    QStringList chamadas;
    qint64 proximoId = 501;

    TClienteTEF LoadClientTEF() override { return {empresa, {}}; }
    QString MotivoFalhaConfig() override { return motivo; }
    int ExecutarTransacao(const TClienteTEF& c, const QString& rotulo, Currency valor, int tipo, int financiamento,
                          int parcelas, qint64& id, const QString& referencia, const QString& texto,
                          int timeout) override
    {
        chamadas << QStringList{c.NomeEmpresa,
                                rotulo,
                                valor.toString(2),
                                QString::number(tipo),
                                QString::number(financiamento),
                                QString::number(parcelas),
                                referencia,
                                texto,
                                QString::number(timeout)}
                        .join("|");
        const int r = resultados.isEmpty() ? 4 : resultados.takeFirst();
        id = r == 5 ? -1 : proximoId++;
        return r;
    }
    bool SalvarDadosTEF(qint64 id, int, int linha) override
    {
        if (!salvar) return false;
        const QString letra =
            dados->Valor("SELECT TIPO FROM VENDAS_FPG WHERE CODIGO = ?", {linha}).toString().trimmed();
        dados->Executa("UPDATE VENDAS_FPG SET FEZ_TEF = 'S', NSU = ?, TIPO_TEF = ? WHERE CODIGO = ?",
                       {QString::number(id), QString::number(TTefCheckout::TipoNuvemDaLetra(letra)), linha});
        dados->Commit();
        return true;
    }
};

// The cloud terminal's module as the program registers it: it makes the test's terminal.
struct MeioNuvemRoteiro : TMeioPagamentoNuvem
{
    explicit MeioNuvemRoteiro(std::shared_ptr<NuvemRoteiro> n) : terminal(std::move(n)) {}
    std::shared_ptr<TPagarNaNuvem> CriarTerminal() override
    {
        ++feitos;
        return terminal;
    }
    std::shared_ptr<NuvemRoteiro> terminal;
    int feitos = 0;
};

class TefCheckoutVenda : public CaixaComTef
{
protected:
    QTemporaryDir tmp;
    std::optional<TServico<TAmbiente>::Troca> relogioTef;      // the clock of the TEF files
    std::optional<TServico<ServicoJanelas>::Troca> janelasTef; // the TEF dialogs, answered by the test
    testsupport::JanelasRoteiro* janelas = nullptr;
    std::optional<TServico<TPerguntasTef>::Troca> perguntasTef; // the operator's TEF windows
    QString pasta, razao;
    TefDriverRoteiro* driver = nullptr;
    std::unique_ptr<TFrmTef> frm;
    QStringList menus, impressos, situacoesNaConfirmacao, pedidosDeEmissao;
    int escolhaFinanciamento = 1, escolhaParcelas = 2;
    // How the receipt request of the checkout below ends.
    enum class Emissao { Autorizada, Excecao, SemFinalizar } emissao = Emissao::Autorizada;
    TFechamentoVenda* fechamento = nullptr;
    std::shared_ptr<NuvemRoteiro> nuvem;                     // none: the installation has no cloud terminal
    std::optional<TRegistroMeiosPagamento::Troca> meioNuvem; // its module registered while the checkout runs
    // Runs inside the receipt request before it finishes the sale (the binding, for one).
    std::function<void(int venda)> antesDeFinalizar;

    void SetUp() override
    {
        CaixaComTef::SetUp();
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        relogioTef.emplace(
            std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)), QStringLiteral("CAIXA01")));
        RegistrarTefRoteiro(kModelo, razao, [this](TefDriverRoteiro* d) { driver = d; });
        perguntasTef.emplace(std::make_unique<TPerguntasTefTelas>());
        janelasTef.emplace(testsupport::InstalarJanelas(janelas));
        janelas->Outras = [this](QDialog& d) {
            auto* m = dynamic_cast<TFormMenuTEF*>(&d);
            if (!m) return int(mrCancel);
            menus << m->Titulo() + ": " + m->Opcoes().join("|");
            m->SetItemSelecionado(m->Titulo().contains("Financiamento") ? escolhaFinanciamento : escolhaParcelas);
            return int(mrOk);
        };
        frm = std::make_unique<TFrmTef>(pasta);
        frm->DefinirDados(dados.get());
        frm->Imprimir = [this](const QString& t) { impressos << t; };
        frm->ConfigurarTEF(TConfigTef{});
        frm->AtivarTEF(kModelo);
        frm->FiscTEFAPI1().ConfirmarTransacaoAutomaticamente = false;
        driver->aoFinalizar = [this](const QString& nsu, TFiscTEFStatusTransacao) {
            situacoesNaConfirmacao
                << nsu + " " +
                       dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed() + " " +
                       dados->Valor("SELECT SITUACAO FROM NFCE_MASTER WHERE FK_VENDA = 60").toString().trimmed();
        };
    }
    void TearDown() override
    {
        frm.reset();
        meioNuvem.reset();
        janelasTef.reset();
        perguntasTef.reset();
        TFiscTEFAPI::RemoverRegistroDriver(kModelo);
        relogioTef.reset();
        CaixaComTef::TearDown();
    }
    TServicosCheckout servicosTef()
    {
        TServicosCheckout s;
        // The receipt: authorised, it stores the receipt "T" and finishes the sale in one
        // transaction, as the outcome handlers do.
        s.transmitir = [this](int v) {
            pedidosDeEmissao << QString::number(v);
            if (emissao == Emissao::Excecao)
                throw std::runtime_error("Erro ao transmitir venda: [Gerar NFCe] Erro: NCM inválido");
            if (emissao == Emissao::SemFinalizar) return false;
            if (antesDeFinalizar) antesDeFinalizar(v);
            TransacaoDados t(dados->Conexao());
            dados->Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (?, ?, ?, 'T')",
                           {v, v, v});
            fechamento->GravarFechamentoVenda("S");
            t.Confirma();
            return true;
        };
        auto tc = std::make_shared<TTefCheckout>();
        tc->dados = dados.get();
        tc->tefCaixa = [this] { return frm.get(); };
        // The terminal comes from the registered cloud module, made once per checkout.
        meioNuvem.reset();
        if (nuvem) meioNuvem.emplace(std::make_shared<MeioNuvemRoteiro>(nuvem));
        s.processarTEF = [tc](int v, QString& e) { return tc->ProcessarTEF(v, e); };
        s.confirmarTEF = [tc](int v) { tc->ConfirmarTEF(v); };
        s.cancelarTEF = [tc](int v, QString& e) { return tc->CancelarTEF(v, e); };
        return s;
    }
    static RespostaTefRoteiro aprovada()
    {
        RespostaTefRoteiro r;
        r.via1 = {"CLIENTE"};
        r.via2 = {"LOJA"};
        return r;
    }
    QString col(int linhaFpg, const char* c)
    {
        return dados->Valor(QString("SELECT %1 FROM VENDAS_FPG WHERE CODIGO = ?").arg(c), {linhaFpg})
            .toString()
            .trimmed();
    }
    int arquivos() const { return int(QDir(pasta).entryList({"Fisc_*.tef"}, QDir::Files).size()); }
    // The checkout of a sale with the TEF steps, its lines filled (method -> value).
    std::unique_ptr<TFechamentoVenda> checkout(int v, const std::vector<std::pair<int, const char*>>& valores)
    {
        auto f = std::make_unique<TFechamentoVenda>(*dados, v, servicosTef());
        fechamento = f.get();
        f->Abrir();
        for (const auto& [forma, valor] : valores) f->InformarValor(linha(v, forma), C(valor));
        return f;
    }
};

TEST_F(TefCheckoutVenda, CreditoParceladoEDebitoConfirmadosDepoisDoF)
{
    venda(60, "100.00");
    driver->roteiro = {aprovada(), aprovada()};
    auto f = checkout(60, {{2, "60.00"}, {7, "40.00"}});
    const TResultadoConclusao r = f->btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);
    EXPECT_TRUE(f->vFinalizou);
    // The terminal finishes without a document (FLAG "F"), yet a sale paid by card makes its
    // one receipt request, and nothing else finishes it.
    EXPECT_EQ(r.pedidosEmissao, 1);
    EXPECT_EQ(pedidosDeEmissao, QStringList{"60"});
    EXPECT_EQ(dados->Valor("SELECT FLAG_NFCE FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed(), "S");
    EXPECT_EQ(
        menus,
        (QStringList{
            "Selecione o Tipo de Financiamento:  1 - A VISTA| 2 - Parcelado Emissor| 3 - Parcelado Estabelecimento",
            "Selecione Quantidade de Parcelas: 1 - (1x) Parcela|2 - (2x) Parcelas|3 - (3x) Parcelas"}));
    const int credito = linha(60, 2), debito = linha(60, 7);
    EXPECT_EQ(col(credito, "TIPO_TEF"), "2");
    EXPECT_EQ(col(debito, "TIPO_TEF"), "1");
    EXPECT_EQ(col(credito, "FEZ_TEF"), "S");
    EXPECT_EQ(col(debito, "FEZ_TEF"), "S");
    EXPECT_EQ(situacoesNaConfirmacao, (QStringList{"000001 F T", "000002 F T"}));
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    EXPECT_EQ(impressos.size(), 4); // shop's and customer's copy of each card, once
    EXPECT_EQ(arquivos(), 0);
}

// "CARTÃO TEF" (letter A) is a card whose kind the terminal asks: charged through TEF like the
// others, its line stored with the card kind of the answer.
TEST_F(TefCheckoutVenda, CartaoTefCobradoPeloTerminal)
{
    exec(
        "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF) VALUES (9, 'CARTAO TEF', 'A', 'X', 'S', 'S')");
    dados->Commit();
    venda(60, "35.00");
    driver->roteiro = {aprovada()};
    auto f = checkout(60, {{9, "35.00"}});
    const TResultadoConclusao r = f->btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(r.finalizou);
    const int l = linha(60, 9);
    EXPECT_EQ(col(l, "FEZ_TEF"), "S");
    EXPECT_EQ(col(l, "INDICE"), "02");
    EXPECT_EQ(col(l, "TIPO_TEF"), "2");
    EXPECT_EQ(ProvedorTefFalso(razao).Estado("000001"), "confirmada");
}

// Every card letter the payment-method screen offers has its TEF index.
TEST(TefCheckoutLetras, TodasAsLetrasDeCartaoDaTelaDeFormas)
{
    for (const auto& [letra, nome] : TCadastroFPG::Letras()) {
        if (!TCadastroFPG::LetraDeCartao(letra)) continue;
        const QString indice = TTefCheckout::IndiceDaLetra(letra);
        EXPECT_FALSE(indice.isEmpty()) << nome.toStdString();
        if (!indice.isEmpty()) EXPECT_NO_THROW(ParametrosPagamentoTef(indice, 0)) << nome.toStdString();
    }
}

TEST_F(TefCheckoutVenda, SegundoCartaoRecusadoDepoisSoEleCobrado)
{
    venda(60, "100.00");
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    driver->roteiro = {aprovada(), recusada, aprovada()};
    auto f = checkout(60, {{2, "60.00"}, {7, "40.00"}});
    TResultadoConclusao r = f->btnConcluirClick();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "A transação TEF falhou. A finalização da venda foi interrompida.");
    EXPECT_TRUE(pedidosDeEmissao.isEmpty());
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "aprovada"); // pending, neither confirmed nor undone
    r = f->btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_EQ(pedidosDeEmissao, QStringList{"60"});
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    const QString segundo = col(linha(60, 7), "NSU");
    EXPECT_NE(segundo, "000001");
    EXPECT_EQ(p.Estado(segundo), "confirmada");
    EXPECT_EQ(arquivos(), 0);
}

TEST_F(TefCheckoutVenda, SegundaConfirmacaoFalhaConfirmadaNoProximoInicio)
{
    venda(60, "100.00");
    driver->roteiro = {aprovada(), aprovada()};
    int confirmacoes = 0;
    driver->aoFinalizar = [&confirmacoes](const QString&, TFiscTEFStatusTransacao) {
        if (++confirmacoes == 2) throw std::runtime_error("Falha de comunicação com o provedor");
    };
    auto f = checkout(60, {{2, "60.00"}, {7, "40.00"}});
    const TResultadoConclusao r = f->btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString(); // the sale stands; the card stays pending
    EXPECT_TRUE(f->vFinalizou);
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "aprovada");
    EXPECT_EQ(impressos.size(), 4);

    // The program starts again on the same folder and database: the finished sale's pending
    // card is confirmed without asking, nothing is undone and no line loses its card.
    frm.reset();
    const int dialogosAntes = int(dialogos->registros.size());
    frm = std::make_unique<TFrmTef>(pasta);
    frm->DefinirDados(dados.get());
    frm->Imprimir = [this](const QString& t) { impressos << t; };
    frm->ConfigurarTEF(TConfigTef{});
    frm->AtivarTEF(kModelo);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    EXPECT_EQ(p.Contar("desfeita"), 0);
    EXPECT_EQ(int(dialogos->registros.size()), dialogosAntes);
    EXPECT_EQ(col(linha(60, 2), "FEZ_TEF"), "S");
    EXPECT_EQ(col(linha(60, 7), "FEZ_TEF"), "S");
    EXPECT_EQ(col(linha(60, 7), "NSU"), "000002");
    EXPECT_EQ(arquivos(), 0); // the response confirmed at start does not stay behind
}

TEST_F(TefCheckoutVenda, SairComSimDesfazAsDuas)
{
    venda(60, "100.00");
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    driver->roteiro = {aprovada(), aprovada(), recusada}; // the voucher is refused
    auto f = checkout(60, {{2, "50.00"}, {7, "30.00"}, {8, "20.00"}});
    ASSERT_FALSE(f->btnConcluirClick().ok);
    EXPECT_FALSE(f->vFinalizou);
    dialogos->respostas = {1}; // "Sim": leave
    EXPECT_TRUE(f->Sair(false));
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    EXPECT_EQ(p.Estado("000002"), "desfeita");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 60 AND FEZ_TEF = 'S'"), 0);
    EXPECT_TRUE(impressos.isEmpty());
    EXPECT_EQ(arquivos(), 0);
}

// Leaving a sale whose cloud line was paid: the TEF card is undone, the cloud payment (final at
// the terminal) keeps its line paid, so F10 again does not charge it twice.
TEST_F(TefCheckoutVenda, SairMantemPagamentoDaNuvem)
{
    exec(
        "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_SUPERTEF) VALUES (4, 'DEBITO NUVEM', 'E', 'X', 'S', 'S')");
    dados->Commit();
    nuvem = std::make_shared<NuvemRoteiro>();
    nuvem->dados = dados.get();
    venda(60, "100.00");
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    driver->roteiro = {aprovada(), recusada};
    auto f = checkout(60, {{2, "50.00"}, {4, "30.00"}, {7, "20.00"}});
    ASSERT_FALSE(f->btnConcluirClick().ok); // the TEF debit is refused
    dialogos->respostas = {1};
    EXPECT_TRUE(f->Sair(false));
    EXPECT_EQ(ProvedorTefFalso(razao).Estado("000001"), "desfeita");
    EXPECT_EQ(col(linha(60, 2), "FEZ_TEF"), "N");
    EXPECT_EQ(col(linha(60, 4), "FEZ_TEF"), "S");
    EXPECT_EQ(nuvem->chamadas.size(), 1);
}

// The receipt request after the cards fails (it raises, or it leaves the sale open): the failure
// is shown, both cards are undone and their lines cleared, no TEF receipt is printed and the sale
// stays open; F10 again charges both once more and finishes.
TEST_F(TefCheckoutVenda, FalhaDaEmissaoDesfazOsCartoes)
{
    struct Caso
    {
        Emissao emissao;
        const char* mensagem;
    };
    const Caso casos[] = {
        {Emissao::Excecao, "Erro ao transmitir venda: [Gerar NFCe] Erro: NCM inválido"},
        {Emissao::SemFinalizar, "A emissão do documento fiscal não foi concluída."},
    };
    int v = 60;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        impressos.clear();
        pedidosDeEmissao.clear();
        venda(v, "100.00");
        driver->roteiro = {aprovada(), aprovada(), aprovada(), aprovada()};
        emissao = c.emissao;
        auto f = checkout(v, {{2, "60.00"}, {7, "40.00"}});
        const int credito = linha(v, 2), debito = linha(v, 7);
        TResultadoConclusao r = f->btnConcluirClick();
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.finalizou);
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem) + "\n\nAs transações TEF desta venda foram desfeitas.");
        EXPECT_EQ(pedidosDeEmissao.size(), 1);
        ProvedorTefFalso p(razao);
        const int confirmadasAntes = p.Contar("confirmada");
        const QStringList nsus =
            p.Eventos().filter(";aprovada").replaceInStrings(QRegularExpression(";.*"), "").mid(v == 60 ? 0 : 4);
        ASSERT_EQ(nsus.size(), 2);
        for (const QString& nsu : nsus) EXPECT_EQ(p.Estado(nsu), "desfeita") << nsu.toStdString();
        EXPECT_EQ(confirmadasAntes, v == 60 ? 0 : 2); // only the earlier sale's
        for (int l : {credito, debito}) {
            EXPECT_EQ(col(l, "FEZ_TEF"), "N");
            EXPECT_EQ(col(l, "NSU"), "");
            EXPECT_EQ(col(l, "TIPO_TEF"), "");
        }
        EXPECT_TRUE(impressos.isEmpty());
        EXPECT_NE(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = ?", {v}).toString().trimmed(), "F");
        EXPECT_EQ(arquivos(), 0);

        // The receipt works now: both lines are charged again and confirmed.
        emissao = Emissao::Autorizada;
        r = f->btnConcluirClick();
        ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
        EXPECT_TRUE(r.finalizou);
        EXPECT_EQ(col(credito, "FEZ_TEF"), "S");
        EXPECT_EQ(col(debito, "FEZ_TEF"), "S");
        EXPECT_EQ(p.Estado(col(credito, "NSU")), "confirmada");
        EXPECT_EQ(p.Estado(col(debito, "NSU")), "confirmada");
        EXPECT_EQ(impressos.size(), 4);
        EXPECT_EQ(arquivos(), 0);
        ++v;
    }
}

// Lines of the cloud terminal next to TEF lines: what each outcome of the terminal does to the
// conclusion, to the receipt request and to the TEF payment.
TEST_F(TefCheckoutVenda, LinhasDoTerminalEmNuvem)
{
    // 3 cloud credit (financing asked, up to 3 instalments), 4 cloud debit, 6 both flags.
    exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, USA_SUPERTEF) "
         "VALUES (3, 'CREDITO NUVEM', 'C', 'X', 'S', 3, 'S')");
    exec(
        "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_SUPERTEF) VALUES (4, 'DEBITO NUVEM', 'E', 'X', 'S', 'S')");
    exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF, USA_SUPERTEF) "
         "VALUES (6, 'CARTAO AMBOS', 'E', 'X', 'S', 'S', 'S')");
    dados->Commit();
    struct Caso
    {
        const char* nome;
        std::vector<std::pair<int, const char*>> linhas;
        QList<int> resultados;
        bool configurado, salvar, instalado;
        bool ok;
        const char* mensagem; // the conclusion's text
        const char* aviso;    // a message shown while the lines go on ("" none)
        int chamadasNuvem;
        const char* estadoTef;    // the TEF payment afterwards ("" none charged)
        const char* tipoTefNuvem; // TIPO_TEF of the cloud line ("" not paid)
    };
    const Caso casos[] = {
        {"TEF credit + cloud debit: both paid, one receipt, TEF confirmed",
         {{2, "60.00"}, {4, "40.00"}},
         {4},
         true,
         true,
         true,
         true,
         "",
         "",
         1,
         "confirmada",
         "1"},
        {"cloud refused on the last line: no receipt, TEF left pending",
         {{2, "60.00"}, {4, "40.00"}},
         {5},
         true,
         true,
         true,
         false,
         "",
         "",
         1,
         "aprovada",
         ""},
        {"cloud refused first, TEF approved last: the totals differ",
         {{3, "60.00"}, {7, "40.00"}},
         {5},
         true,
         true,
         true,
         false,
         "Há pagamentos eletrônicos não concluídos nesta venda.",
         "",
         1,
         "aprovada",
         ""},
        {"cloud not configured: stop at once, TEF not charged",
         {{4, "40.00"}, {7, "60.00"}},
         {},
         false,
         true,
         true,
         false,
         "Terminal em nuvem sem credenciais configuradas.",
         "",
         0,
         "",
         ""},
        {"approved but not saved",
         {{4, "100.00"}},
         {4},
         true,
         false,
         true,
         false,
         "",
         "ATENÇÃO: O pagamento foi APROVADO, mas ocorreu um erro ao salvar os dados na venda local. Anote o ID do pagamento: 501",
         1,
         "",
         ""},
        {"payment not found",
         {{4, "100.00"}},
         {999},
         true,
         true,
         true,
         false,
         "",
         "Erro: O pagamento não foi encontrado após a criação.",
         1,
         "",
         ""},
        {"method with both flags is skipped", {{6, "100.00"}}, {}, true, true, true, false, "", "", 0, "", ""},
        {"no cloud terminal in the installation",
         {{4, "100.00"}},
         {},
         true,
         true,
         false,
         false,
         "Terminal de pagamento em nuvem não disponível nesta instalação.",
         "",
         0,
         "",
         ""},
    };
    int v = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        pedidosDeEmissao.clear();
        menus.clear();
        nuvem.reset();
        if (c.instalado) {
            nuvem = std::make_shared<NuvemRoteiro>();
            nuvem->dados = dados.get();
            nuvem->resultados = c.resultados;
            nuvem->salvar = c.salvar;
            if (!c.configurado) nuvem->empresa.clear();
        }
        driver->roteiro = {aprovada()};
        const int avisosAntes = int(dialogos->registros.size());
        venda(v, "100.00");
        auto f = checkout(v, c.linhas);
        const TResultadoConclusao r = f->btnConcluirClick();
        EXPECT_EQ(r.ok, c.ok) << r.mensagem.toStdString();
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(pedidosDeEmissao.size(), c.ok ? 1 : 0);
        QStringList avisos;
        for (int i = avisosAntes; i < dialogos->registros.size(); ++i) avisos << dialogos->registros[i].texto;
        EXPECT_EQ(avisos, *c.aviso ? QStringList{QString::fromUtf8(c.aviso)} : QStringList{});
        EXPECT_EQ(nuvem ? int(nuvem->chamadas.size()) : 0, c.chamadasNuvem);
        for (const auto& [forma, valor] : c.linhas) {
            const bool daNuvem = forma == 3 || forma == 4;
            const bool tefLinha = forma == 2 || forma == 7;
            if (tefLinha) {
                const QString nsu = col(linha(v, forma), "NSU");
                EXPECT_EQ(nsu.isEmpty() ? QString() : ProvedorTefFalso(razao).Estado(nsu),
                          QString::fromUtf8(c.estadoTef));
            }
            if (daNuvem) {
                EXPECT_EQ(col(linha(v, forma), "TIPO_TEF"), QString::fromUtf8(c.tipoTefNuvem));
            }
        }
        // What the terminal was told: customer label, value, type, financing, instalments,
        // reference, order text and time-out.
        if (v == 200) {
            EXPECT_EQ(
                nuvem->chamadas,
                QStringList{
                    "LOJA NUVEM|CONSUMIDOR FINAL - []|40.00|1|1|1|Venda Cod. [200]|VENDA GERADA NO TARNELO-|180"});
        }
        if (v == 202) { // credit: "Parcelado Emissor" chosen (cloud code 3) in 3 instalments
            EXPECT_EQ(
                nuvem->chamadas,
                QStringList{
                    "LOJA NUVEM|CONSUMIDOR FINAL - []|60.00|2|3|3|Venda Cod. [202]|VENDA GERADA NO TARNELO-|180"});
        }
        ++v;
    }
}

// A sale paid only through the cloud terminal whose receipt fails: the conclusion stops with the
// receipt's message and no TEF undo is attempted (the cloud payment stays).
TEST_F(TefCheckoutVenda, FalhaDaEmissaoSoComNuvem)
{
    exec(
        "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_SUPERTEF) VALUES (4, 'DEBITO NUVEM', 'E', 'X', 'S', 'S')");
    dados->Commit();
    nuvem = std::make_shared<NuvemRoteiro>();
    nuvem->dados = dados.get();
    emissao = Emissao::Excecao;
    venda(60, "100.00");
    auto f = checkout(60, {{4, "100.00"}});
    const TResultadoConclusao r = f->btnConcluirClick();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "Erro ao transmitir venda: [Gerar NFCe] Erro: NCM inválido");
    EXPECT_EQ(col(linha(60, 4), "FEZ_TEF"), "S");
    // F10 again: the paid line is not charged twice.
    emissao = Emissao::Autorizada;
    ASSERT_TRUE(f->btnConcluirClick().ok);
    EXPECT_EQ(nuvem->chamadas.size(), 1);
    EXPECT_EQ(pedidosDeEmissao.size(), 2);
}

// A printer out of paper undoes nothing: the sale is documented, both cards confirmed.
TEST_F(TefCheckoutVenda, ImpressoraDesligadaConfirmaMesmoAssim)
{
    venda(60, "100.00");
    driver->roteiro = {aprovada(), aprovada()};
    frm->Imprimir = [](const QString&) { throw std::runtime_error("Impressora sem papel"); };
    auto f = checkout(60, {{2, "60.00"}, {7, "40.00"}});
    const TResultadoConclusao r = f->btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    EXPECT_EQ(p.Contar("desfeita"), 0);
    EXPECT_EQ(col(linha(60, 2), "FEZ_TEF"), "S");
    EXPECT_EQ(arquivos(), 0);
}

TEST_F(TefCheckoutVenda, MenusConformeAForma)
{
    struct Caso
    {
        const char* financiamento;
        int parcelas;
        int escolhaFin;
        int menusEsperados;
    };
    const Caso casos[] = {
        {"1", 6, 0, 0},     // "A VISTA" fixed: no menu, one instalment
        {nullptr, 3, 0, 1}, // asked; "A VISTA" chosen: no instalment menu
        {nullptr, 3, 1, 2}, // asked; then the instalment menu
    };
    int v = 70;
    for (const Caso& c : casos) {
        menus.clear();
        escolhaFinanciamento = c.escolhaFin;
        exec("UPDATE FORMA_PAGAMENTO SET TIPO_FINANCIAMENTOTEF = ?, PARCELAS = ? WHERE CODIGO = 2",
             {c.financiamento ? QVariant(c.financiamento) : QVariant(), c.parcelas});
        dados->Commit();
        venda(v, "10.00");
        driver->roteiro = {aprovada()};
        auto f = checkout(v, {{2, "10.00"}});
        ASSERT_TRUE(f->btnConcluirClick().ok);
        EXPECT_EQ(menus.size(), c.menusEsperados) << v;
        ++v;
    }
    // A debit line never asks.
    menus.clear();
    venda(80, "10.00");
    driver->roteiro = {aprovada()};
    auto f = checkout(80, {{7, "10.00"}});
    ASSERT_TRUE(f->btnConcluirClick().ok);
    EXPECT_TRUE(menus.isEmpty());
}

} // namespace

namespace {

// The binding of card lines taken on a stand-alone machine (Ceará), run by the receipt request
// before the document is built.
class VinculaPagamentoCheckout : public TefCheckoutVenda
{
protected:
    void SetUp() override
    {
        TefCheckoutVenda::SetUp();
        exec("UPDATE EMPRESA SET UF = 'CE', CRT = 1, OBRIG_VINC_PAG = 'S'");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, EXIGE_CAPTURA_CART) "
             "VALUES (9, 'MAQUININHA CREDITO', 'C', 'X', 'S', 'S')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, EXIGE_CAPTURA_CART) "
             "VALUES (10, 'MAQUININHA DEBITO', 'E', 'X', 'S', 'S')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, EXIGE_CAPTURA_CART) "
             "VALUES (11, 'CREDITO SEM CAPTURA', 'C', 'X', 'S', 'N')");
        exec(
            "INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO, CNPJ_ADQUIRENTE, ID_TERMINAL) VALUES (1, 'STONE', 'S', '16501555000157', 'ST01')");
        exec(
            "INSERT INTO CARTAO_MAQUINA (CODIGO, NOME, ATIVO, CNPJ_ADQUIRENTE, ID_TERMINAL) VALUES (2, 'OUTRA', 'S', '01027058000191', 'OU02')");
        exec("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (1, '06')");
        exec("INSERT INTO CARTAO_MAQUINA_BANDEIRA (FK_MAQUINA, COD_BANDEIRA) VALUES (2, '08')");
        dados->Commit();
        terminal("FLAG", "N");
        antesDeFinalizar = [this](int v) { VincularPagamentosCartao(*dados, v); };
        // The operator picks the machine named in `escolhas` (one per dialog) or cancels ("").
        janelas->Ao<TfrmVinculaPagamento>([this](TfrmVinculaPagamento& f) {
            textos << f.lblInfo->text();
            const QString maquina = escolhas.isEmpty() ? QString() : escolhas.takeFirst();
            if (maquina.isEmpty()) {
                f.btnCancel->click();
                return f.result();
            }
            f.cbMaquina->setCurrentIndex(f.cbMaquina->findText(maquina));
            f.edtAutorizacao->setText("  AUT" + maquina + "  ");
            f.btnOk->click();
            return f.result();
        });
    }
    QStringList escolhas, textos;
};

TEST_F(VinculaPagamentoCheckout, DuasLinhasCancelarASegundaDepoisF4)
{
    venda(90, "1234.56");
    auto f = checkout(90, {{9, "1000.00"}, {10, "234.56"}});
    const int credito = linha(90, 9), debito = linha(90, 10);
    escolhas = {"STONE", ""};
    EXPECT_THROW(f->btnConcluirClick(), std::exception);
    EXPECT_EQ(textos,
              (QStringList{"MAQUININHA CREDITO    Valor: R$ 1.000,00", "MAQUININHA DEBITO    Valor: R$ 234,56"}));
    // The first line keeps its binding; the second has none; the sale is not finished.
    EXPECT_EQ(col(credito, "CODIGOAUTORIZACAO"), "AUTSTONE");
    EXPECT_EQ(col(credito, "CNPJ_ADQUIRENTE"), "16501555000157");
    EXPECT_EQ(col(credito, "ID_TERM_PAG"), "ST01");
    EXPECT_EQ(col(credito, "BANDEIRA"), "Elo");
    EXPECT_EQ(col(credito, "BANDEIRA_CODIGO"), "06");
    EXPECT_EQ(col(credito, "TP_INTEGRA"), "2");
    EXPECT_FALSE(dados->Valor("SELECT DT_PAGAMENTO FROM VENDAS_FPG WHERE CODIGO = ?", {credito}).isNull());
    EXPECT_EQ(col(debito, "CODIGOAUTORIZACAO"), "");
    EXPECT_NE(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 90").toString().trimmed(), "F");

    // F4: only the line still unbound is asked; a brand code outside the table is kept as it is.
    textos.clear();
    escolhas = {"OUTRA"};
    EXPECT_TRUE(f->cxTransmitirClick());
    EXPECT_EQ(textos, QStringList{"MAQUININHA DEBITO    Valor: R$ 234,56"});
    EXPECT_EQ(col(debito, "BANDEIRA"), "08");
    EXPECT_EQ(col(debito, "BANDEIRA_CODIGO"), "08");
    EXPECT_EQ(col(debito, "CODIGOAUTORIZACAO"), "AUTOUTRA");
}

TEST_F(VinculaPagamentoCheckout, QuaisLinhasPedemVinculo)
{
    struct Caso
    {
        const char* nome;
        const char* empresa;
        int forma;
        const char* fezTef;
        const char* autorizacao;
        bool pede;
    };
    const Caso casos[] = {
        {"stand-alone credit", "UF = 'CE', CRT = 1", 9, nullptr, nullptr, true},
        {"blank authorisation counts as none", "UF = 'CE', CRT = 1", 9, "N", "   ", true},
        {"already bound", "UF = 'CE', CRT = 1", 9, "N", "X1", false},
        {"paid through TEF", "UF = 'CE', CRT = 1", 9, "S", nullptr, false},
        {"method through TEF", "UF = 'CE', CRT = 1", 2, nullptr, nullptr, false},
        {"method without the capture flag", "UF = 'CE', CRT = 1", 11, nullptr, nullptr, false},
        {"cash line", "UF = 'CE', CRT = 1", 1, nullptr, nullptr, false},
        {"outside Ceara", "UF = 'SP', CRT = 1", 9, nullptr, nullptr, false},
        {"tax regime 4", "UF = 'CE', CRT = 4", 9, nullptr, nullptr, false},
    };
    int v = 91;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QString("UPDATE EMPRESA SET %1").arg(c.empresa).toUtf8().constData());
        dados->Commit();
        venda(v, "10.00");
        auto f = checkout(v, {{c.forma, "10.00"}});
        exec("UPDATE VENDAS_FPG SET FEZ_TEF = ?, CODIGOAUTORIZACAO = ? WHERE CODIGO = ?",
             {c.fezTef ? QVariant(c.fezTef) : QVariant(), c.autorizacao ? QVariant(c.autorizacao) : QVariant(),
              linha(v, c.forma)});
        dados->Commit();
        textos.clear();
        escolhas = {"STONE"};
        EXPECT_EQ(VincularPagamentosCartao(*dados, v), c.pede ? 1 : 0);
        EXPECT_EQ(textos.size(), c.pede ? 1 : 0);
        ++v;
    }
}

} // namespace

namespace {

// The checkout of sale 60 run by a second process that is killed (SIGKILL) with its database
// open, as a power cut leaves it: "tef-pagamento-gravado" once the first card is approved and on
// its line, "antes-do-cupom" when the receipt request starts, "venda-finalizada" just after the
// request committed the sale as "F". Two cards (60.00 credit in 3 instalments + 40.00 debit) or
// one (100.00 debit); each approval carries the customer's and the shop's copies of its receipt.
// Arguments: database, TEF folder, ledger, point, cards. Nothing is shut down first: the TEF side
// dies as it is (nothing confirmed, undone or removed), the database with whatever it had open.
const bool g_filhoCaixaMorto = testsupport::RegistrarFilho(QStringLiteral("tef-caixa-morto"), [](const QStringList& a) {
    const bool doisCartoes = a.value(4) == QLatin1String("2");
    TServico<TAmbiente>::Instalar(
        std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)), QStringLiteral("CAIXA01")));
    ServicoDialogo::Instalar(std::make_unique<ServicoDialogoRoteiro>());
    TServico<TPontosDeFalha>::Instalar(std::make_unique<testsupport::MorrerEm>(a.value(3).toStdString()));
    TDados d(nullptr, testsupport::binDir());
    const ConfigBanco cfg = testsupport::ConfigDoTeste(a.value(0));
    QString erro;
    if (!d.Conectar(cfg, &erro)) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 2;
    }
    d.idEmpresa = 1;
    d.idUsuario = 1;
    d.idCaixa = 3;
    d.Lote = 7;
    d.TerminalCaixa = true;
    d.AbreEmpresa();
    RegistrarTefRoteiro(kModelo, a.value(2), [](TefDriverRoteiro* driver) {
        RespostaTefRoteiro r;
        r.via1 = {"COMPROVANTE VIA CLIENTE"};
        r.via2 = {"COMPROVANTE VIA LOJA"};
        driver->roteiro = {r, r};
    });
    auto janelas = std::make_unique<testsupport::JanelasRoteiro>();
    janelas->Outras = [](QDialog& dlg) {
        auto* m = dynamic_cast<TFormMenuTEF*>(&dlg);
        if (!m) return int(mrCancel);
        m->SetItemSelecionado(m->Titulo().contains("Financiamento") ? 1 : 2);
        return int(mrOk);
    };
    TServico<ServicoJanelas>::Instalar(std::move(janelas));
    TServico<TPerguntasTef>::Instalar(std::make_unique<TPerguntasTefTelas>());
    TFrmTef frm(a.value(1));
    frm.DefinirDados(&d);
    frm.Imprimir = [](const QString&) {};
    frm.ConfigurarTEF(TConfigTef{});
    frm.AtivarTEF(kModelo);
    frm.FiscTEFAPI1().ConfirmarTransacaoAutomaticamente = false;
    auto tc = std::make_shared<TTefCheckout>();
    tc->dados = &d;
    tc->tefCaixa = [&frm] { return &frm; };
    TServicosCheckout s;
    s.processarTEF = [tc](int v, QString& e) { return tc->ProcessarTEF(v, e); };
    s.confirmarTEF = [tc](int v) { tc->ConfirmarTEF(v); };
    s.cancelarTEF = [tc](int v, QString& e) { return tc->CancelarTEF(v, e); };
    TFechamentoVenda* f = nullptr;
    s.transmitir = [&](int v) {
        TPontosDeFalha::Passar("antes-do-cupom");
        TransacaoDados t(d.Conexao());
        d.Executa("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (?, ?, ?, 'T')", {v, v, v});
        f->GravarFechamentoVenda("S");
        t.Confirma();
        TPontosDeFalha::Passar("venda-finalizada");
        return true;
    };
    TFechamentoVenda fech(d, 60, s);
    f = &fech;
    fech.Abrir();
    auto linha = [&d](int forma) {
        return d.Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = 60 AND ID_FORMA = ?", {forma}).toInt();
    };
    if (doisCartoes) {
        fech.InformarValor(linha(2), C("60.00"));
        fech.InformarValor(linha(7), C("40.00"));
    } else {
        fech.InformarValor(linha(7), C("100.00"));
    }
    const TResultadoConclusao r = fech.btnConcluirClick();
    std::fprintf(stderr, "concluiu sem morrer: %s\n", qPrintable(r.mensagem));
    return 3;
});

class TefCheckoutQueda : public TefCheckoutVenda
{};

// The program dies at the counter (SIGKILL, its database open) at several points of the TEF and
// receipt steps; at its next start each card is settled by the sale's state, with nothing asked
// and nothing left in the TEF folder: undone (lines cleared) when the sale never finished;
// confirmed when it was committed as "F", its receipt (the shop's copy) printed once on the
// terminal's printer. While the child runs this process keeps no attachment to the file, so the
// child's death can hold no one (docs/banco.md, "Several programs on one file").
TEST_F(TefCheckoutQueda, ProcessoMortoDepoisDasAprovacoes)
{
    struct Caso
    {
        const char* ponto;
        const char* cartoes;
        std::vector<const char*> estados; // provider's state of transactions 000001, 000002
        const char* situacao;
        const char* fezTef;
        int comprovantes;
    };
    const Caso casos[] = {
        {"tef-pagamento-gravado", "2", {"desfeita", ""}, "X", "N", 0},
        {"antes-do-cupom", "2", {"desfeita", "desfeita"}, "X", "N", 0},
        {"venda-finalizada", "2", {"confirmada", "confirmada"}, "F", "S", 2},
        {"venda-finalizada", "1", {"confirmada"}, "F", "S", 1},
    };
    testsupport::ImpressoraTcp impressora;
    terminal("TIPOIMPRESSORA", "2"); // the terminal's ESC/POS receipt printer
    terminal("PORTA", impressora.endereco());
    terminal("LINHAS_ENTRE_CUPOM", "0");
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ponto) + " " + c.cartoes);
        frm.reset();
        QDir(pasta).removeRecursively();
        QFile::remove(razao);
        exec("DELETE FROM NFCE_MASTER");
        exec("DELETE FROM CONTAS_MOVIMENTO");
        exec("DELETE FROM CAIXA");
        exec("DELETE FROM CRECEBER");
        exec("DELETE FROM VENDAS_FPG");
        exec("DELETE FROM VENDAS_DETALHE");
        exec("DELETE FROM VENDAS_MASTER");
        dados->Commit();
        venda(60, "100.00");
        dados.reset(); // no attachment of this process while the child works and dies

        QProcess filho;
        filho.setProcessChannelMode(QProcess::MergedChannels);
        filho.start(QCoreApplication::applicationFilePath(),
                    testsupport::ArgumentosFilho("tef-caixa-morto", {arquivo, pasta, razao, c.ponto, c.cartoes}));
        ASSERT_TRUE(filho.waitForFinished(120000));
        ASSERT_EQ(filho.exitStatus(), QProcess::CrashExit) << filho.exitCode() << filho.readAll().toStdString();
        dados = testsupport::ConectarBanco(arquivo);
        ASSERT_TRUE(dados);
        dados->idEmpresa = 1;
        dados->idUsuario = 1;
        dados->idCaixa = 3;
        dados->Lote = 7;
        dados->TerminalCaixa = true;
        ProvedorTefFalso p(razao);
        for (size_t i = 0; i < c.estados.size(); ++i)
            ASSERT_EQ(p.Estado(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'))),
                      *c.estados[i] ? "aprovada" : "")
                << i;
        const int aprovadas = int(std::count_if(c.estados.begin(), c.estados.end(), [](const char* e) { return *e; }));
        ASSERT_EQ(arquivos(), aprovadas);
        const int credito = linha(60, 2), debito = linha(60, 7);

        // The next start on the same folder and database, printing on the terminal's printer.
        impressora.limpar();
        const int dialogosAntes = int(dialogos->registros.size());
        frm = std::make_unique<TFrmTef>(pasta);
        frm->DefinirDados(dados.get());
        frm->ConfigurarTEF(TConfigTef{});
        frm->AtivarTEF(kModelo);
        for (size_t i = 0; i < c.estados.size(); ++i)
            if (*c.estados[i])
                EXPECT_EQ(p.Estado(QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0'))), c.estados[i]);
        EXPECT_EQ(int(dialogos->registros.size()), dialogosAntes);
        EXPECT_EQ(dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed(),
                  c.situacao);
        for (int l : {credito, debito}) {
            if (l == 0) continue;
            EXPECT_EQ(col(l, "FEZ_TEF") == "S", QString(c.fezTef) == "S");
            if (*c.fezTef == 'N') EXPECT_TRUE(col(l, "NSU").isEmpty());
        }
        EXPECT_EQ(arquivos(), 0);
        const QByteArray impresso = impressora.capturado(c.comprovantes ? 5000 : 300);
        EXPECT_EQ(int(impresso.count("COMPROVANTE VIA LOJA")), c.comprovantes) << impresso.toStdString();
        EXPECT_EQ(int(impresso.count("COMPROVANTE VIA CLIENTE")), 0);

        // A start after that finds nothing to settle and prints nothing more.
        impressora.limpar();
        frm = std::make_unique<TFrmTef>(pasta);
        frm->DefinirDados(dados.get());
        frm->ConfigurarTEF(TConfigTef{});
        frm->AtivarTEF(kModelo);
        EXPECT_TRUE(impressora.capturado(300).isEmpty());
    }
}

} // namespace
