#include "tests/pos/sale/VendaFixture.h"

#include "common/base/Ambiente.h"
#include "common/dados/AuditoriaEstorno.h"
#include "pos/audit/AuditoriaTarnelo.h"
#include "pos/sale/ControleTarnelo.h"

#include <QSqlQuery>

namespace {

// The windows of the sale screen answered by the test: the supervisor's answer and approver,
// the reason (nullopt: cancelled), the barcodes passed in the removal window.
struct JanelasFalsas : TJanelasTarnelo
{
    TDados* dados = nullptr;
    bool autorizar = true;
    int autorizacoes = 0;
    std::optional<QString> motivo = QStringLiteral("Erro de digitacao / operador");
    QStringList motivos;          // titles of the reasons asked
    QStringList codigosRemovidos; // barcodes passed in the removal window
    QList<TRemocaoItem> remocoes;

    bool AutorizarSupervisor() override
    {
        ++autorizacoes;
        if (!autorizar) return false;
        dados->vAutorizar = true;
        dados->idSupervisorAutorizou = 2;
        return true;
    }
    std::optional<QString> PerguntarMotivo(const QString& titulo, const QString&) override
    {
        motivos << titulo;
        return motivo;
    }
    std::optional<QString> PedirNumeroSerie() override { return std::nullopt; }
    Currency PedirDesconto(const QString&, Currency) override { return {}; }
    Currency PedirPreco(const QString&, Currency) override { return {}; }
    TVendedorVenda EscolherVendedor(const TVendedorVenda& atual) override { return atual; }
    void RemoverProdutos(const std::function<TRemocaoItem(const QString&)>& remover) override
    {
        for (const QString& c : codigosRemovidos) remocoes << remover(c);
    }
    void TransferirMesa(TTransfereMesa&, const std::function<void(int, int)>&) override {}
};

// The shop of the sale core with this computer as a register terminal, register 1 open for the
// operator since today, a supervisor, and the sale screen's logic on top (no window).
class ControleTarnelo : public VendaFixture
{
protected:
    void SetUp() override
    {
        VendaFixture::SetUp();
        dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, EMPRESA) VALUES (?, 'S', 1)",
                       {TDados::Getcomputer()});
        dados->Executa(
            "INSERT INTO CONTAS (CODIGO, DESCRICAO, EMPRESA, SITUACAO, ATIVO, TIPO, ID_USUARIO, LOTE, DATA_ABERTURA) "
            "VALUES (1, 'CAIXA 1', 1, 'A', 'S', 'C', 1, 7, '2026-03-10')");
        dados->Executa("INSERT INTO USUARIOS (CODIGO, LOGIN, ATIVO, SUPERVISOR) VALUES (2, 'CHEFE', 'S', 'S')");
        dados->Commit();
        produto({.codigo = 1, .descricao = "ARROZ 5KG", .preco = "10.00", .codbarra = "7891234567895"});
        produto({.codigo = 2, .descricao = "FEIJAO 1KG", .preco = "7.50", .codbarra = "7890000000017"});
        janelas.dados = dados.get();
        InstalarAuditoriaTarnelo();
    }
    void TearDown() override
    {
        controle.reset();
        TServico<TAuditoriaEstorno>::Instalar(nullptr);
        EncerrarAuditoriaTarnelo();
        VendaFixture::TearDown();
    }
    // FormCreate and FormShow on the tab of the terminal's mode.
    TControleTarnelo& abrir()
    {
        controle = std::make_unique<TControleTarnelo>(*dados, janelas);
        const TAbaVenda aba = controle->FormCreate(QStringLiteral("FrmTarnelo")).aba;
        mostrou = controle->FormShow(aba);
        return *controle;
    }
    // Rings up a barcode on the open sale through the controller's entry.
    void registrar(const QString& codigo)
    {
        TEntradaProduto& e = controle->Entrada();
        e.LimparCampos();
        const TResultadoEntrada r = e.EdtProdutoPKeyPressEnter(codigo);
        ASSERT_TRUE(r.acao == TAcaoEntrada::Inserir || r.acao == TAcaoEntrada::Preencher);
        const TItemDigitado d{r.textoProduto, e.observacao, e.total, e.quantidade, e.preco};
        ASSERT_TRUE(controle->Itens().InsereItem(e, controle->Venda().vendaAtual, d).ok);
        controle->CarregarItens();
    }
    bool disse(const QString& texto) const
    {
        for (const auto& r : dialogos->registros)
            if (r.texto == texto) return true;
        return false;
    }

    JanelasFalsas janelas;
    std::unique_ptr<TControleTarnelo> controle;
    bool mostrou = false;
};

} // namespace

// What each key does follows the switches of the register's state and the options menu as it
// last opened, the tab and where the focus is.
TEST_F(ControleTarnelo, TeclasSegundoCaixaMenuAbaEFoco)
{
    using A = TAcaoTecla;
    struct Caso
    {
        int tecla;
        Qt::KeyboardModifiers mod;
        TContextoTecla contexto;
        A aberto, fechado;
        const char* funcao = "";
    };
    const TContextoTecla nada, busca{true, false, false}, grade{false, true, false}, vazio{false, false, true},
                        digitando{false, false, false, true};
    const Caso casos[] = {
        {Qt::Key_F7, Qt::NoModifier, nada, A::Finalizar, A::Usada},
        {Qt::Key_F6, Qt::NoModifier, nada, A::CancelarVenda, A::Usada},
        {Qt::Key_F4, Qt::NoModifier, nada, A::Avancada, A::Usada},
        {Qt::Key_F5, Qt::NoModifier, nada, A::Importar, A::Usada},
        // Closed: the opening dialog; open: the closing through the register's summary.
        {Qt::Key_F2, Qt::NoModifier, nada, A::AbrirCaixa, A::AbrirCaixa},
        {Qt::Key_F8, Qt::NoModifier, nada, A::Usada, A::Usada}, // shown only with EXIBE_RESUMO_CAIXA "S"
        {Qt::Key_F9, Qt::NoModifier, nada, A::Sangria, A::Usada},
        {Qt::Key_F10, Qt::NoModifier, nada, A::Suprimento, A::Usada},
        {Qt::Key_F12, Qt::NoModifier, nada, A::Espera, A::Espera},
        {Qt::Key_Escape, Qt::NoModifier, busca, A::FecharBusca, A::FecharBusca},
        {Qt::Key_Escape, Qt::NoModifier, nada, A::Sair, A::Sair},
        {Qt::Key_Delete, Qt::NoModifier, grade, A::ExcluirItem, A::Nenhuma},
        {Qt::Key_Delete, Qt::NoModifier, vazio, A::ExcluirItem, A::Nenhuma},
        {Qt::Key_Delete, Qt::NoModifier, nada, A::Nenhuma, A::Nenhuma}, // a product field with text: Del edits it
        {Qt::Key_F3, Qt::NoModifier, nada, A::Vendedor, A::Usada},
        {Qt::Key_F11, Qt::NoModifier, nada, A::RemoverProdutos, A::Usada},
        {Qt::Key_D, Qt::ControlModifier, nada, A::Desconto, A::Usada},
        {Qt::Key_U, Qt::ControlModifier, nada, A::AlterarPreco, A::AlterarPreco},
        {Qt::Key_E, Qt::ControlModifier, nada, A::ImprimirItem, A::ImprimirItem},
        {Qt::Key_I, Qt::ControlModifier, nada, A::ReimprimirNFCe, A::ReimprimirNFCe},
        {Qt::Key_P, Qt::ControlModifier, nada, A::ReimprimirPedido, A::ReimprimirPedido},
        {Qt::Key_N, Qt::ControlModifier, nada, A::Usada, A::Usada}, // tables only
        {Qt::Key_M, Qt::ControlModifier, nada, A::Usada, A::Usada}, // tables only
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, nada, A::DevolucaoRapida, A::DevolucaoRapida},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, digitando, A::Usada, A::Usada},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, busca, A::Usada, A::Usada},
        {Qt::Key_F7, Qt::AltModifier, nada, A::Nenhuma, A::Nenhuma},
        {Qt::Key_A, Qt::NoModifier, nada, A::Nenhuma, A::Nenhuma},
    };
    for (bool caixaAberto : {true, false}) {
        if (!caixaAberto) {
            dados->Executa("UPDATE CONTAS SET SITUACAO = 'F', ID_USUARIO = NULL WHERE CODIGO = 1");
            dados->Commit();
        }
        abrir();
        ASSERT_TRUE(mostrou);
        EXPECT_EQ(controle->Painel().statusCaixa, caixaAberto ? "CAIXA ABERTO" : "CAIXA FECHADO");
        // The menu's register entries follow the register once the menu opened.
        controle->PopupMenu_opcoesPopup();
        for (const Caso& c : casos) {
            SCOPED_TRACE(testing::Message()
                         << "aberto=" << caixaAberto << " tecla=" << std::hex << c.tecla << " mod=" << int(c.mod));
            const TTeclaTarnelo t = controle->DecidirTecla(c.tecla, c.mod, c.contexto);
            EXPECT_EQ(int(t.acao), int(caixaAberto ? c.aberto : c.fechado));
            if (t.acao == A::Indisponivel) {
                EXPECT_EQ(t.funcao, QString::fromUtf8(c.funcao));
            }
        }
    }
}

// A terminal not registered closes the screen; a register opened before today is locked when the
// company says so.
TEST_F(ControleTarnelo, TerminalNaoCadastradoECaixaDeOntem)
{
    dados->Executa("DELETE FROM VENDAS_TERMINAIS");
    dados->Commit();
    abrir();
    EXPECT_FALSE(mostrou);
    EXPECT_TRUE(disse("Terminal não cadastrado!"));

    dados->Executa("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, EMPRESA) VALUES (?, 'S', 1)",
                   {TDados::Getcomputer()});
    dados->Executa("UPDATE CONTAS SET DATA_ABERTURA = '2026-03-09'");
    dados->Commit();
    empresa("TRAVAR_CAIXA_DEONTEM", "S");
    TServico<TAmbiente>::Troca relogio{std::make_unique<TAmbienteFixo>(QDateTime(QDate(2026, 3, 10), QTime(9, 0)))};
    for (const char* abertura : {"2026-03-09", "2026-03-10"}) {
        SCOPED_TRACE(abertura);
        dados->Executa("UPDATE CONTAS SET DATA_ABERTURA = ?", {QString::fromLatin1(abertura)});
        dados->Commit();
        dialogos->registros.clear();
        abrir();
        ASSERT_TRUE(mostrou);
        const bool travado = QByteArray(abertura) == "2026-03-09";
        EXPECT_EQ(controle->Painel().statusCaixa, travado ? "CAIXA INDISPONÍVEL" : "CAIXA ABERTO");
        EXPECT_EQ(controle->Painel().entradaHabilitada, !travado);
        EXPECT_EQ(disse("Caixa não à de hoje! Feche o caixa em Aberto e Abra um Novo! "), travado);
        EXPECT_EQ(int(controle->DecidirTecla(Qt::Key_F7, Qt::NoModifier, {}).acao),
                  int(travado ? TAcaoTecla::Usada : TAcaoTecla::Finalizar));
        EXPECT_TRUE(controle->CaixaAberto);
    }
}

// Del: the supervisor and the reason come first; only with both the item goes, audited under
// the approver.
TEST_F(ControleTarnelo, ExclusaoGuardadaPorSupervisorEMotivo)
{
    empresa("EXCLUI_TARNELO", "S");
    abrir();
    registrar("7891234567895");
    registrar("7890000000017");
    const int v = controle->Venda().vendaAtual;
    ASSERT_EQ(controle->Painel().itens.size(), 2);
    const int item = controle->Painel().itens.last().codigo;
    auto linhas = [&] { return contar("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE FKVENDA = ?", {v}); };

    janelas.autorizar = false;
    dialogos->respostas = {1};
    EXPECT_TRUE(controle->btnDelItemClick(item));
    EXPECT_EQ(janelas.autorizacoes, 1);
    EXPECT_TRUE(janelas.motivos.isEmpty());
    EXPECT_EQ(linhas(), 2);

    janelas.autorizar = true;
    janelas.motivo.reset();
    dialogos->respostas = {1};
    EXPECT_TRUE(controle->btnDelItemClick(item));
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(contar("SELECT COUNT(*) FROM AUDITORIA_TARNELO"), 0);

    janelas.motivo = QStringLiteral("Quantidade incorreta");
    dialogos->respostas = {1};
    EXPECT_TRUE(controle->btnDelItemClick(item));
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(controle->Painel().itens.size(), 1);
    EXPECT_EQ(controle->Painel().total, "10,00");
    EXPECT_EQ(
        contar(
            "SELECT COUNT(*) FROM AUDITORIA_TARNELO WHERE EVENTO = 'EXCLUI_ITEM' AND ID_SUPERVISOR = 2 AND FK_VENDA = ?",
            {v}),
        1);
    EXPECT_EQ(janelas.motivos, (QStringList{"Exclusao de Item", "Exclusao de Item"}));
}

// "Código Venda:" names the sale on the screen as stored: not the greatest code plus one, which
// sales other terminals stored since would move, and after a reopening (F5) the reopened sale.
TEST_F(ControleTarnelo, CodigoVendaMostradoEOGravado)
{
    abrir();
    const int atual = controle->Venda().vendaAtual;
    ASSERT_GT(atual, 0);
    EXPECT_EQ(controle->Painel().codigoVenda, QStringLiteral("Código Venda: %1").arg(atual));

    // Another terminal's sales, stored after this one opened.
    for (int outra : {atual + 1, atual + 7})
        dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, TIPO, FKEMPRESA, TELA, FK_CAIXA, DATA_EMISSAO, SUBTOTAL, "
                       "DESCONTO, TOTAL, SITUACAO) VALUES (?, 'V', 1, 'Tarnelo', 9, '2026-03-10', 0, 0, 0, 'X')",
                       {outra});
    dados->Commit();
    registrar("7891234567895");
    EXPECT_EQ(controle->Painel().codigoVenda, QStringLiteral("Código Venda: %1").arg(atual));

    // A finished sale of yesterday reopened (F5) shows its own code.
    const int finalizada = atual + 3;
    dados->Executa("INSERT INTO VENDAS_MASTER (CODIGO, TIPO, FKEMPRESA, ID_CLIENTE, TELA, FK_CAIXA, LOTE, "
                   "DATA_EMISSAO, SUBTOTAL, DESCONTO, TOTAL, SITUACAO) VALUES "
                   "(?, 'V', 1, 1, 'Tarnelo', 1, 7, '2026-03-09', 7.5, 0, 7.5, 'F')",
                   {finalizada});
    dados->Executa("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, VDESCONTO, "
                   "TOTAL, SITUACAO) VALUES (?, ?, 1, 2, 1, 7.5, 7.5, 0, 7.5, 'X')",
                   {finalizada * 10, finalizada});
    dados->Commit();
    const TResultadoImportacao r = controle->CriarImportacao()->Importar(TPaginaImportacao::Pedido, finalizada);
    ASSERT_TRUE(r.importado) << r.mensagem.toStdString();
    controle->ImportacaoEncerrada();
    EXPECT_EQ(controle->Venda().vendaAtual, finalizada);
    EXPECT_EQ(controle->Painel().codigoVenda, QStringLiteral("Código Venda: %1").arg(finalizada));
}

// The customer/supplier picker's choice names the open sale: the person's name, or "Consumidor Final"
// for customer 1, shown on the panel.
TEST_F(ControleTarnelo, ClienteEscolhidoNoSeletorVaiParaAVenda)
{
    dados->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO) VALUES (5, 'MARIA DA SILVA', 'S', 'S')");
    dados->Commit();
    abrir();
    const int venda = controle->Venda().vendaAtual;
    ASSERT_GT(venda, 0);
    EXPECT_FALSE(controle->DefinirClienteDaVenda(0));
    ASSERT_TRUE(controle->DefinirClienteDaVenda(5));
    QSqlQuery q = dados->Executa("SELECT ID_CLIENTE, NOME FROM VENDAS_MASTER WHERE CODIGO = ?", {venda});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 5);
    EXPECT_EQ(q.value(1).toString().trimmed(), "MARIA DA SILVA");
    EXPECT_EQ(controle->Painel().cliente, "Cliente: MARIA DA SILVA");
    ASSERT_TRUE(controle->DefinirClienteDaVenda(1));
    EXPECT_EQ(dados->Valor("SELECT NOME FROM VENDAS_MASTER WHERE CODIGO = ?", {venda}).toString().trimmed(),
              "Consumidor Final");
}

// F11: each barcode removes its first line, an unknown one is not found, and a sale without
// items says so before any window.
TEST_F(ControleTarnelo, RemocaoPorCodigoDeBarras)
{
    abrir();
    EXPECT_FALSE(controle->btnRemoveProdutoClick(0));
    EXPECT_TRUE(disse("Não exite item para remover."));
    registrar("7891234567895");
    registrar("7890000000017");
    janelas.codigosRemovidos = {"7891234567895", "9999", "7891234567895"};
    EXPECT_TRUE(controle->btnRemoveProdutoClick(2));
    EXPECT_EQ(janelas.remocoes,
              (QList<TRemocaoItem>{TRemocaoItem::Removido, TRemocaoItem::NaoEncontrado, TRemocaoItem::NaoEncontrado}));
    ASSERT_EQ(controle->Painel().itens.size(), 1);
    EXPECT_EQ(controle->Painel().itens.first().descricao, "FEIJAO 1KG");
    EXPECT_EQ(saldo(1), C("100"));
}

// Typing in a product field: codes look up the picture, descriptions are searched after the
// pause; a search scheduled on another tab is dropped.
TEST_F(ControleTarnelo, DigitacaoAgendaBuscaEPrevia)
{
    abrir();
    struct Caso
    {
        TAbaVenda aba;
        const char* texto;
        bool pesquisa;
        bool esconder, mostrar, parar, agendar, quantidadeUm;
        const char *previa, *busca;
    };
    const Caso casos[] = {
        {TAbaVenda::Balcao, "ARR", true, true, true, false, true, false, "ARR", "ARR"},
        {TAbaVenda::Balcao, "789123", true, true, false, false, true, false, "789123", ""},
        {TAbaVenda::Balcao, "2*", true, true, false, false, true, false, "2*", ""},
        {TAbaVenda::Balcao, "  ", true, true, false, true, false, false, "", ""},
        {TAbaVenda::Balcao, "ARR", false, false, false, false, false, false, "", ""},
        {TAbaVenda::Mesas, "2*SUCO", true, true, true, false, true, false, "", "SUCO"},
        {TAbaVenda::Mesas, "123", true, true, true, false, false, true, "", ""},
        {TAbaVenda::Delivery, "PIZZA", false, true, false, false, false, true, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.aba) << " '" << c.texto << "' " << c.pesquisa);
        const auto d = controle->ProdutoDigitado(c.aba, QString::fromLatin1(c.texto), c.pesquisa);
        EXPECT_EQ(d.esconderLista, c.esconder);
        EXPECT_EQ(d.mostrarLista, c.mostrar);
        EXPECT_EQ(d.pararBusca, c.parar);
        EXPECT_EQ(d.agendar, c.agendar);
        EXPECT_EQ(d.quantidadeUm, c.quantidadeUm);
        if (c.agendar) {
            const auto p = controle->BuscaPendente(c.aba);
            ASSERT_TRUE(p.has_value());
            EXPECT_EQ(p->previa, QString::fromLatin1(c.previa));
            EXPECT_EQ(p->busca, QString::fromLatin1(c.busca));
            EXPECT_FALSE(
                controle->BuscaPendente(c.aba == TAbaVenda::Balcao ? TAbaVenda::Mesas : TAbaVenda::Balcao).has_value());
        }
    }
}
