// TEF at the checkout: the sale's card lines charged through the TEF form on the scripted
// provider, confirmed in order once the sale is "F", undone when the sale is left.
#include "pos/tef/FormMenuTEF.h"
#include "pos/tef/FrmTef.h"
#include "pos/tef/TefCheckout.h"
#include "payments/tef/TefRelogio.h"
#include "common/dados/Dados.h"
#include "pos/checkout/FechamentoVenda.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/tef/TefDriverRoteiro.h"

#include <QDir>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

constexpr int kModelo = 92;

Currency C(const char* s) { return *Currency::parse(QString::fromLatin1(s)); }

// A shop with a cash terminal using TEF, the counter customer and three payment methods:
// 1 cash, 2 credit card (TEF, receivable), 7 debit card (TEF).
class CaixaComTef : public testsupport::BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        TDados::NomeComputador = [] { return QStringLiteral("CAIXA01"); };
        TDados::Agora = [] { return QDateTime(QDate(2026, 3, 10), QTime(10, 0)); };
        exec("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, DESCONTO_MAXIMO, ACRESCIMO_MAXIMO, LANCAR_CARTAO_CR, ID_PLANO_VENDA, "
             "ID_PLANO_TAXA_CARTAO, ID_CAIXA_GERAL, TRANSMITIR_CARTAO_AUTO, HABILITA_ACRESCIMO, PAGAMENTO_DINHEIRO) "
             "VALUES (1, 'LOJA', 'LOJA', 0, 0, 'S', 11, 12, 5, 'N', 'S', 'N')");
        exec("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 1, 1)");
        exec("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (1, 'CONSUMIDOR FINAL', 'S', 'S')");
        exec("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (1, 'JOAO')");
        exec("INSERT INTO VENDAS_TERMINAIS (NOME, FLAG, IMPRIME, USA_TEF, EXIBE_F4, EXIBE_F5, EXIBE_F6) "
             "VALUES ('CAIXA01', 'F', 'N', 'S', 'S', 'S', 'S')");
        exec("DELETE FROM FORMA_PAGAMENTO");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, ATALHO) VALUES (1, 'DINHEIRO', 'D', 'X', 'S', 'D')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, PARCELAS, INTERVALO, DIAS, TAXA, FKCONTADESTINO, "
             "ATALHO, USA_TEF) VALUES (2, 'CARTAO CREDITO', 'C', 'R', 'S', 3, 30, 30, 3, 0, 'C', 'S')");
        exec("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, GERACR, ATIVO, USA_TEF) VALUES (7, 'CARTAO DEBITO', 'E', 'X', 'S', 'S')");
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
        TDados::NomeComputador = nullptr;
        TDados::Agora = nullptr;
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
        exec("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, NOME, FK_VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL, "
             "PERCENTUAL, PERCENTUAL_ACRESCIMO, SITUACAO) VALUES (?, 1, 1, 'CONSUMIDOR FINAL', 1, ?, 0, 0, ?, 0, 0, 'X')",
             {codigo, C(total).toVariant(), C(total).toVariant()});
        exec("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, ACRESCIMO, TOTAL) "
             "VALUES (?, ?, 1, 1, 1, ?, ?, 0, 0, ?)",
             {codigo * 100 + 1, codigo, C(total).toVariant(), C(total).toVariant(), C(total).toVariant()});
        dados->Commit();
    }
    int linha(int venda, int forma)
    {
        return dados->Valor("SELECT CODIGO FROM VENDAS_FPG WHERE VENDAS_MASTER = ? AND ID_FORMA = ?", {venda, forma}).toInt();
    }
    int contar(const char* sql, const QVariantList& p = {}) { return dados->Valor(QString::fromUtf8(sql), p).toInt(); }
};

class TefCheckoutVenda : public CaixaComTef
{
protected:
    QTemporaryDir tmp;
    QString pasta, razao;
    TefDriverRoteiro* driver = nullptr;
    std::unique_ptr<TFrmTef> frm;
    QStringList menus, impressos, situacoesNaConfirmacao;
    int escolhaFinanciamento = 1, escolhaParcelas = 2;

    void SetUp() override
    {
        CaixaComTef::SetUp();
        pasta = tmp.path() + "/tef/";
        razao = tmp.path() + "/razao.txt";
        TefRelogio::Definir([] { return QDateTime(QDate(2026, 3, 10), QTime(10, 0, 0)); });
        RegistrarTefRoteiro(kModelo, razao, [this](TefDriverRoteiro* d) { driver = d; });
        TFrmTef::ExibirModal = [this](QDialog& d) {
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
            situacoesNaConfirmacao << nsu + " " + dados->Valor("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 60").toString().trimmed();
        };
    }
    void TearDown() override
    {
        frm.reset();
        TFrmTef::ExibirModal = nullptr;
        TFiscTEFAPI::RemoverRegistroDriver(kModelo);
        TefRelogio::Definir({});
        CaixaComTef::TearDown();
    }
    TServicosCheckout servicosTef()
    {
        TServicosCheckout s;
        s.transmitir = [](int) { return false; };
        auto tc = std::make_shared<TTefCheckout>();
        tc->dados = dados.get();
        tc->frmTef = [this] { return frm.get(); };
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
        return dados->Valor(QString("SELECT %1 FROM VENDAS_FPG WHERE CODIGO = ?").arg(c), {linhaFpg}).toString().trimmed();
    }
    int arquivos() const { return int(QDir(pasta).entryList({"Fisc_*.tef"}, QDir::Files).size()); }
};

TEST_F(TefCheckoutVenda, CreditoParceladoEDebitoConfirmadosDepoisDoF)
{
    venda(60, "100.00");
    driver->roteiro = {aprovada(), aprovada()};
    TFechamentoVenda f(*dados, 60, servicosTef());
    f.Abrir();
    f.InformarValor(linha(60, 2), C("60.00"));
    f.InformarValor(linha(60, 7), C("40.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
    EXPECT_TRUE(f.vFinalizou);
    EXPECT_EQ(menus, (QStringList{
        "Selecione o Tipo de Financiamento:  1 - A VISTA| 2 - Parcelado Emissor| 3 - Parcelado Estabelecimento",
        "Selecione Quantidade de Parcelas: 1 - (1x) Parcela|2 - (2x) Parcelas|3 - (3x) Parcelas"}));
    const int credito = linha(60, 2), debito = linha(60, 7);
    EXPECT_EQ(col(credito, "TIPO_TEF"), "2");
    EXPECT_EQ(col(debito, "TIPO_TEF"), "1");
    EXPECT_EQ(col(credito, "FEZ_TEF"), "S");
    EXPECT_EQ(col(debito, "FEZ_TEF"), "S");
    EXPECT_EQ(situacoesNaConfirmacao, (QStringList{"000001 F", "000002 F"}));
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "confirmada");
    EXPECT_EQ(p.Estado("000002"), "confirmada");
    EXPECT_EQ(impressos.size(), 4);   // shop's and customer's copy of each card, once
    EXPECT_EQ(arquivos(), 0);
}

TEST_F(TefCheckoutVenda, SegundoCartaoRecusadoDepoisSoEleCobrado)
{
    venda(60, "100.00");
    RespostaTefRoteiro recusada;
    recusada.resultado = RespostaTefRoteiro::Recusada;
    driver->roteiro = {aprovada(), recusada, aprovada()};
    TFechamentoVenda f(*dados, 60, servicosTef());
    f.Abrir();
    f.InformarValor(linha(60, 2), C("60.00"));
    f.InformarValor(linha(60, 7), C("40.00"));
    TResultadoConclusao r = f.btnConcluirClick();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensagem, "A transação TEF falhou. A finalização da venda foi interrompida.");
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "aprovada");   // pending, neither confirmed nor undone
    r = f.btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();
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
        if (++confirmacoes == 2)
            throw std::runtime_error("Falha de comunicação com o provedor");
    };
    TFechamentoVenda f(*dados, 60, servicosTef());
    f.Abrir();
    f.InformarValor(linha(60, 2), C("60.00"));
    f.InformarValor(linha(60, 7), C("40.00"));
    const TResultadoConclusao r = f.btnConcluirClick();
    ASSERT_TRUE(r.ok) << r.mensagem.toStdString();   // the sale stands; the card stays pending
    EXPECT_TRUE(f.vFinalizou);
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
}

TEST_F(TefCheckoutVenda, SairComSimDesfazAsDuas)
{
    terminal("FLAG", "N");   // the receipt stand-in does not finish the sale
    venda(60, "100.00");
    driver->roteiro = {aprovada(), aprovada()};
    TFechamentoVenda f(*dados, 60, servicosTef());
    f.Abrir();
    f.InformarValor(linha(60, 2), C("60.00"));
    f.InformarValor(linha(60, 7), C("40.00"));
    ASSERT_TRUE(f.btnConcluirClick().ok);
    EXPECT_FALSE(f.vFinalizou);
    dialogos->respostas = {1};   // "Sim": leave
    EXPECT_TRUE(f.Sair(false));
    ProvedorTefFalso p(razao);
    EXPECT_EQ(p.Estado("000001"), "desfeita");
    EXPECT_EQ(p.Estado("000002"), "desfeita");
    EXPECT_EQ(contar("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 60 AND FEZ_TEF = 'S'"), 0);
    EXPECT_EQ(arquivos(), 0);
}

TEST_F(TefCheckoutVenda, MenusConformeAForma)
{
    struct Caso { const char* financiamento; int parcelas; int escolhaFin; int menusEsperados; };
    const Caso casos[] = {
        {"1", 6, 0, 0},      // "A VISTA" fixed: no menu, one instalment
        {nullptr, 3, 0, 1},  // asked; "A VISTA" chosen: no instalment menu
        {nullptr, 3, 1, 2},  // asked; then the instalment menu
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
        TFechamentoVenda f(*dados, v, servicosTef());
        f.Abrir();
        f.InformarValor(linha(v, 2), C("10.00"));
        ASSERT_TRUE(f.btnConcluirClick().ok);
        EXPECT_EQ(menus.size(), c.menusEsperados) << v;
        ++v;
    }
    // A debit line never asks.
    menus.clear();
    venda(80, "10.00");
    driver->roteiro = {aprovada()};
    TFechamentoVenda f(*dados, 80, servicosTef());
    f.Abrir();
    f.InformarValor(linha(80, 7), C("10.00"));
    ASSERT_TRUE(f.btnConcluirClick().ok);
    EXPECT_TRUE(menus.isEmpty());
}

} // namespace
