// Recurring contracts (the checks of a save, the model's label, F6 on a due contract once and
// twice) and the six service-order reports on a small fixture (rows and totals of each, the empty
// and the inverted period), with their windows opened from the registry.
#include "backoffice/os/cadastros/ContratosOS.h"
#include "backoffice/os/cadastros/RelatoriosOS.h"
#include "backoffice/os/cadastros/telas/FrmCadTipoOS.h"
#include "backoffice/os/cadastros/telas/FrmRecorrenciaOS.h"
#include "backoffice/os/cadastros/telas/FrmRelOS.h"
#include "common/base/Servico.h"
#include "common/ui/RegistroTelas.h"
#include "tests/support/os/OSTeste.h"
#include "tests/support/ui/Teclas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Stands in for the report viewer and keeps the path of each report it is asked to show, so the
// list's size tells how many reports reached the viewer.
class VisualizadorTeste : public IVisualizadorHtml
{
public:
    QStringList arquivos;
    void Mostrar(TDados&, const QString& arquivo, const QString&) override { arquivos << arquivo; }
};

class ContratosOS : public osteste::Loja
{
protected:
    void SetUp() override
    {
        Loja::SetUp();
        if (HasFatalFailure()) return;
        // This global pointer does not own the connection. TearDown clears it before the base
        // fixture takes its own things down, so it is not left pointing at a closed database.
        Dados = dados.get();
        visualizador = new VisualizadorTeste;
        // The service takes ownership of the test viewer and hands back the one it replaces. The
        // raw pointer kept beside it is only valid until TearDown.
        visualizadorAntes = TServico<IVisualizadorHtml>::Instalar(std::unique_ptr<IVisualizadorHtml>(visualizador));
        // Tests count contracts and read them without a filter, so the table has to start empty.
        dados->Executa("DELETE FROM OS_RECORRENCIA");
        dados->Executa("DELETE FROM OS_TECNICO");
        dados->Commit();
    }
    void TearDown() override
    {
        // Putting the previous viewer back returns the test one, which is destroyed at the end of
        // this statement; the raw pointer must not be used after it.
        TServico<IVisualizadorHtml>::Instalar(std::move(visualizadorAntes));
        Dados = nullptr;
        Loja::TearDown();
    }
    void Hoje(const QDate& d)
    {
        // The old clock is destroyed before its replacement is built, so the two never overlap
        // when a test changes the date halfway.
        relogio.reset();
        relogio.emplace(std::make_unique<TAmbienteFixo>(QDateTime(d, QTime(9, 0))));
    }
    // Gives user 7 rights on a single screen. The letter sets edit, include and delete together,
    // while viewing stays 'S', so "N" means a screen that opens but changes nothing.
    void direitos(const char* tela, const char* d = "S")
    {
        // The screen row is added only when missing, with the next free code; COALESCE makes that
        // code 1 on an empty table.
        if (!dados->Valor("SELECT 1 FROM TELAS WHERE TELA = ?", {QString::fromLatin1(tela)}).isValid())
            dados->Executa("INSERT INTO TELAS (CODIGO, TELA, NOME, NIVEL, PAI, FLAG) VALUES ((SELECT COALESCE(MAX(CODIGO), 0) + 1 "
                           "FROM TELAS), ?, 'x', 1, 0, 'S')",
                           {QString::fromLatin1(tela)});
        // All rights of the user are removed, not just those of this screen, so each call replaces
        // what an earlier one granted.
        dados->Executa("DELETE FROM PEMISSOES WHERE FKUSUARIO = 7");
        dados->Executa("INSERT INTO PEMISSOES (FKUSUARIO, FKTELA, VISUALIZAR, EDITAR, INCLUIR, EXCLUIR, VISIVEL) "
                       "SELECT 7, CODIGO, 'S', ?, ?, ?, 'S' FROM TELAS WHERE TELA = ?",
                       {QString::fromLatin1(d), QString::fromLatin1(d), QString::fromLatin1(d), QString::fromLatin1(tela)});
        dados->Commit();
    }
    VisualizadorTeste* visualizador = nullptr;
    std::unique_ptr<IVisualizadorHtml> visualizadorAntes;
};

TEST_F(ContratosOS, ChecagensDoContratoEORotuloDoModelo)
{
    Ordem(60, "A", "150");
    Ordem(61, "C", "80");
    dados->Executa("UPDATE OS_MASTER SET NOME = 'JOAO DA SILVA' WHERE CODIGO = 60");
    dados->Commit();
    TContratosOS c(*dados);
    const TContratoOS novo = c.Novo();
    EXPECT_EQ(novo.Ativo, "S");
    EXPECT_EQ(novo.Periodicidade, 30);
    // This is 30 days, the default period, after 10 March 2026. The test sets no date of its own,
    // so the value depends on the clock that the base fixture leaves.
    EXPECT_EQ(novo.Proxima, QDate(2026, 4, 9));

    // Each row spoils one field of an otherwise valid contract, so the message can only come from
    // that field. A description of one blank counts as missing, and the model must both exist and
    // not be cancelled.
    const struct
    {
        const char* descricao;
        int modelo;
        int periodo;
        bool comData;
        const char* mensagem;
    } casos[] = {{" ", 60, 30, true, "Informe a descrição do contrato!"},
                 {"LIMPEZA", 0, 30, true, "Informe o número da OS modelo!"},
                 {"LIMPEZA", 60, 0, true, "Periodicidade mínima: 1 dia!"},
                 {"LIMPEZA", 60, 30, false, "Informe a data da próxima geração!"},
                 {"LIMPEZA", 999, 30, true, "OS modelo 999 não encontrada!"},
                 {"LIMPEZA", 61, 30, true, "OS modelo 61 está CANCELADA - escolha outra."}};
    for (const auto& k : casos) {
        TContratoOS x = c.Novo();
        x.Descricao = QString::fromLatin1(k.descricao);
        x.Modelo = k.modelo;
        x.Periodicidade = k.periodo;
        if (!k.comData) x.Proxima = QDate();
        // The text is new for each case, so a message left by the previous one cannot satisfy the
        // check.
        QString msg;
        EXPECT_FALSE(c.Salvar(x, true, msg)) << k.mensagem;
        EXPECT_EQ(msg, QString::fromUtf8(k.mensagem));
    }
    // The six refusals are only complete if none of them left a row behind.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_RECORRENCIA"), 0);

    EXPECT_EQ(c.InfoModelo(60).Texto, "Modelo: JOAO DA SILVA  ·  R$ 150,00");
    EXPECT_FALSE(c.InfoModelo(60).Vermelho);
    EXPECT_EQ(c.InfoModelo(999).Texto, "OS modelo não encontrada!");
    // A cancelled model is found but still shown in red, matching the save, which refuses it.
    EXPECT_TRUE(c.InfoModelo(61).Vermelho);
    EXPECT_EQ(c.InfoModelo(61).Texto, "OS modelo está CANCELADA!");

    // The answer is taken in either case, as a whole word or as a letter, with or without the
    // accent. Empty text is accepted and gives an empty code, which differs from the refusal of
    // "x".
    const struct
    {
        const char* texto;
        bool aceito;
        const char* codigo;
    } ativos[] = {{"sim", true, "S"}, {"s", true, "S"}, {"NAO", true, "N"}, {"Não", true, "N"}, {"", true, ""}, {"x", false, ""}};
    for (const auto& a : ativos) {
        QString cod, msg;
        EXPECT_EQ(TContratosOS::TraduzirAtivo(QString::fromUtf8(a.texto), cod, msg), a.aceito) << a.texto;
        if (a.aceito) EXPECT_EQ(cod, QString::fromLatin1(a.codigo));
        else EXPECT_EQ(msg, "Use Sim ou Não.");
    }
}

TEST_F(ContratosOS, F6GeraUmaOSPorPeriodoVencido)
{
    Ordem(60, "A", "150");
    dados->Executa("UPDATE OS_MASTER SET NOME = 'JOAO DA SILVA', DATA_EMISSAO = '2026-02-20' WHERE CODIGO = 60");
    dados->Commit();
    oscadastros::RegistrarTelas();
    direitos("MnRecorrenciaOS");
    Hoje(QDate(2026, 3, 1));
    // The window is built by its registered name, as a menu would do it, so a missing registration
    // also fails here. The factory gets no connection as an argument.
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmRecorrenciaOS")(
        nullptr, TItemMenu{u"MnRecorrenciaOS", u"Contratos de Recorrência", nullptr, nullptr, u"TfrmRecorrenciaOS",
                           TModoItem::Modal, nullptr}));
    auto* f = qobject_cast<TfrmRecorrenciaOS*>(w.get());
    // The cast gives null when the registry builds another class, and the lines below use the
    // pointer without checking it.
    ASSERT_TRUE(f);
    f->show();
    EXPECT_EQ(f->windowTitle(), "Contratos de Recorrência de OS");
    testsupport::Tecla(f->gridContratos, Qt::Key_F2);
    ASSERT_TRUE(f->EmEdicao());
    EXPECT_EQ(f->edtPeriodicidade->value(), 30);
    f->edtDescricao->setText("manutencao mensal");
    f->edtModelo->setText("60");
    // In Qt, setText does not emit textEdited, which is reserved for typing. The signal is sent by
    // hand so that the model's label is refreshed.
    emit f->edtModelo->textEdited("60");
    EXPECT_EQ(f->lblModeloInfo->text(), "Modelo: JOAO DA SILVA  ·  R$ 150,00");
    f->edtProxima->setDate(QDate(2026, 3, 1));
    testsupport::Tecla(f->edtDescricao, Qt::Key_F4);
    EXPECT_FALSE(f->EmEdicao());
    EXPECT_EQ(dialogos->registros.last().texto, "Contrato gravado!");
    // The text was typed in lower case, so the save is what puts it in capitals.
    EXPECT_EQ(Texto("SELECT DESCRICAO FROM OS_RECORRENCIA"), "MANUTENCAO MENSAL");
    ASSERT_EQ(f->gridContratos->rowCount(), 1);
    EXPECT_EQ(f->gridContratos->item(0, 2)->text(), "JOAO DA SILVA");
    EXPECT_EQ(f->gridContratos->item(0, 9)->text(), "Sim");

    // On 15 April the period of 31 March is due once; the next date moves past today.
    Hoje(QDate(2026, 4, 15));
    // The model is itself an order in this table, so the test compares with the count before F6
    // and not with a fixed number.
    const int antes = Conta("SELECT COUNT(*) FROM OS_MASTER");
    testsupport::Tecla(f->gridContratos, Qt::Key_F6);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), antes + 1);
    EXPECT_EQ(dialogos->registros.last().titulo, "Recorrência");
    EXPECT_EQ(dialogos->registros.last().texto,
              "1 OS gerada(s) pelos contratos vencidos.\r\nElas estão EM ABERTO no browse de Ordens de Serviço.");
    // Steps of 30 days from 1 March give 31 March, still before 15 April, and then 30 April, the
    // first date after today. The dates passed over yield one order, not one each.
    EXPECT_EQ(dados->Valor("SELECT PROXIMA_DATA FROM OS_RECORRENCIA").toDate(), QDate(2026, 4, 30));
    EXPECT_TRUE(f->btnGerar->isEnabled());
    // The next date is now 30 April, later than today, so pressing the key again must create
    // nothing.
    testsupport::Tecla(f->gridContratos, Qt::Key_F6);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), antes + 1);
    EXPECT_EQ(dialogos->registros.last().texto, "Nenhum contrato vencido para gerar.");

    // Deleting the contract keeps the order it made.
    f->gridContratos->setCurrentCell(0, 0);
    // The answer is queued before the click because the deletion asks for confirmation while the
    // handler is still running.
    dialogos->respostas = {1};
    f->btnExcluirClick();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_RECORRENCIA"), 0);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), antes + 1);
}

TEST_F(ContratosOS, SemDireitoAsTeclasNaoGravamNemGeram)
{
    Ordem(60, "A", "150");
    // An active contract with a past date is in place, so an F6 that ignored the right would have
    // something to generate.
    dados->Executa("INSERT INTO OS_RECORRENCIA (CODIGO, DESCRICAO, FK_OS_MODELO, PERIODICIDADE_DIAS, PROXIMA_DATA, ATIVO) "
                   "VALUES (1, 'LIMPEZA', 60, 30, '2026-03-01', 'S')");
    dados->Commit();
    direitos("MnRecorrenciaOS", "N");
    TfrmRecorrenciaOS f(*dados);
    f.show();
    EXPECT_FALSE(f.btnGravar->isVisible());
    EXPECT_FALSE(f.btnGerar->isVisible());
    const int antes = Conta("SELECT COUNT(*) FROM OS_MASTER");
    // The keys go straight to the grid, because hiding the buttons does not disable the shortcuts;
    // the right has to be checked on that path too.
    for (int k : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F6}) testsupport::Tecla(f.gridContratos, k);
    EXPECT_FALSE(f.EmEdicao());
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_MASTER"), antes) << "F6 generates nothing without the right";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM OS_RECORRENCIA"), 1);
}

// --- Reports ---------------------------------------------------------------------------------

class RelatoriosOS : public ContratosOS
{
protected:
    void SetUp() override
    {
        ContratosOS::SetUp();
        if (HasFatalFailure()) return;
        // The codes are freed first so that the inserts cannot collide with products already in
        // the table.
        dados->Executa("DELETE FROM PRODUTO WHERE CODIGO IN (800, 801)");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (800, 'TROCA DE TELA')");
        dados->Executa("INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (801, 'LIMPEZA')");
        // Three orders in March (one cancelled), one in February, one of company 2.
        os(1, "A", "2026-03-02", "100", "40", "0");
        os(2, "F", "2026-03-05", "300", "250", "50");
        os(3, "C", "2026-03-06", "80", "80", "0");
        os(4, "A", "2026-02-10", "70", "70", "0");
        // Its date lies inside March, so only the company filter can keep it out of the reports.
        // Order 4 is the opposite case: the right company, but outside the period.
        os(5, "A", "2026-03-03", "55", "55", "0", 2);
        // From 5 to 9 March makes the 4 days that the report by type shows for finished orders.
        dados->Executa("UPDATE OS_MASTER SET DATA_INICIO = '2026-03-05', DATA_TERMINO = '2026-03-09', "
                       "PREVISAO_ENTREGA = '12/03/2026' WHERE CODIGO = 2");
        item(11, 1, 800, nullptr, "1", "40", 9);
        item(12, 2, 800, nullptr, "1", "150", 9);
        item(13, 2, 801, nullptr, "2", nullptr, 10, "50"); // no total: quantity x price
        item(14, 3, 801, nullptr, "1", "80", 9);          // cancelled order
        item(15, 2, 0, "AJUSTE AVULSO", "1", "0", 0);     // no technician
        // The 2.5 hours here and the 1.5 hours on the cancelled order add up to the 4 expected for
        // this technician.
        dados->Executa("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA, HORAS) VALUES (1, 2, 9, 2.5)");
        dados->Executa("INSERT INTO OS_TECNICO (CODIGO, FK_OS, FK_PESSOA, HORAS) VALUES (2, 3, 9, 1.5)");
        dados->Executa("INSERT INTO CPAGAR (CODIGO, FKEMPRESA, DOC, DATA, FKFORNECE, FK_OS, VALOR, VLPAGO, VL_RESTANTE) "
                       "VALUES (901, 1, 'OSCOM2', '2026-03-09', 9, 2, 20, 5, 15)");
        // The remaining value is null on purpose: the commission report must then still count the
        // 4 as owed.
        dados->Executa("INSERT INTO CPAGAR (CODIGO, FKEMPRESA, DOC, DATA, FKFORNECE, FK_OS, VALOR, VLPAGO, VL_RESTANTE) "
                       "VALUES (902, 1, 'OSCOM1', '2026-03-10', 9, 1, 4, 0, NULL)");
        // This bill belongs to no order, so its 900 must not appear among the commissions.
        dados->Executa("INSERT INTO CPAGAR (CODIGO, FKEMPRESA, DOC, DATA, FKFORNECE, FK_OS, VALOR, VLPAGO, VL_RESTANTE) "
                       "VALUES (903, 1, 'ALUGUEL', '2026-03-10', 9, NULL, 900, 0, 900)");
        dados->Commit();
    }
    // Amounts travel as text, so they reach the database without passing through a binary floating
    // point value. Every order gets client 5 and type 1, and the company is 1 unless given.
    void os(int codigo, const char* sit, const char* emissao, const char* total, const char* servicos, const char* pecas,
            int empresa = 1)
    {
        dados->Executa("INSERT INTO OS_MASTER (CODIGO, SITUACAO, DATA_EMISSAO, TOTAL_GERAL, TOTAL_SERVICOS, TOTAL_PRODUTOS, "
                       "FK_CLIENTE, FK_EMPRESA, FK_OS_TIPO) VALUES (?, ?, ?, ?, ?, ?, 5, ?, 1)",
                       {codigo, QString::fromLatin1(sit), QDate::fromString(QString::fromLatin1(emissao), Qt::ISODate),
                        QString::fromLatin1(total), QString::fromLatin1(servicos), QString::fromLatin1(pecas), empresa});
    }
    // A product or technician of 0 and a null text pointer are stored as SQL NULL, which lets one
    // helper build items without a product, technician, total or price.
    void item(int codigo, int os, int produto, const char* discriminacao, const char* qtd, const char* total, int tecnico,
              const char* preco = nullptr)
    {
        // A QVariant with a type but no value is bound as NULL. An empty string would be a
        // different value and would hide the fallback to quantity times price.
        const QVariant nulo(QMetaType(QMetaType::QString));
        dados->Executa("INSERT INTO OS_DETALHE (CODIGO, FK_OS_MASTER, TIPO, FK_PRODUTO, DISCRIMINACAO, QTD, TOTAL, PRECO, "
                       "FK_FUNCIONARIO) VALUES (?, ?, 'S', ?, ?, ?, ?, ?, ?)",
                       {codigo, os, produto > 0 ? QVariant(produto) : QVariant(QMetaType(QMetaType::Int)),
                        discriminacao ? QVariant(QString::fromLatin1(discriminacao)) : nulo, QString::fromLatin1(qtd),
                        total ? QVariant(QString::fromLatin1(total)) : nulo, preco ? QVariant(QString::fromLatin1(preco)) : nulo,
                        tecnico > 0 ? QVariant(tecnico) : QVariant(QMetaType(QMetaType::Int))});
    }
    // Takes the first cells of a row as one list, so a failed comparison prints the whole row and
    // not a single cell.
    static QStringList linha(const TRelatorioHtml& r, int l, int colunas)
    {
        QStringList s;
        for (int c = 0; c < colunas; ++c) s << r.Celula(l, c);
        return s;
    }
    // Returns null when the report is refused. The check inside only records the failure, since a
    // fatal assertion cannot be used in a function that returns a value, so callers assert the
    // pointer before using it.
    std::unique_ptr<TRelatorioHtml> montar(TRelOS rel, int situacao = 0, QDate ini = QDate(2026, 3, 1),
                                           QDate fim = QDate(2026, 3, 31))
    {
        QString msg;
        auto r = TRelatoriosOS(*dados).Montar(rel, {ini, fim, situacao}, msg);
        EXPECT_TRUE(r) << msg.toStdString();
        return r;
    }
};

TEST_F(RelatoriosOS, CadaRelatorioComSuasLinhasETotais)
{
    Hoje(QDate(2026, 3, 12));
    auto periodo = montar(TRelOS::Periodo);
    ASSERT_TRUE(periodo);
    // Orders 1, 2 and 3 remain: 4 falls outside the period and 5 belongs to the other company.
    ASSERT_EQ(periodo->QtdLinhas(), 3);
    EXPECT_EQ(linha(*periodo, 1, 8),
              QStringList({"2", "05/03/2026", "JOAO DA SILVA", "GERAL", "CONCLUIDA", "250,00", "50,00", "300,00"}));
    EXPECT_EQ(periodo->Celula(2, 4), "CANCELADA");
    // 100 + 300 + 80 gives 480, so the cancelled order is part of this total.
    EXPECT_EQ(periodo->Total(7), "480,00");
    EXPECT_TRUE(periodo->MontaHtml().contains("Periodo: 01/03/2026 a 31/03/2026  |  Empresa: OFICINA UM LTDA  |  Todas as "
                                              "situacoes"));
    // The second argument filters by situation: 2 keeps the finished orders and the default 0
    // keeps them all.
    auto concluidas = montar(TRelOS::Periodo, 2);
    ASSERT_TRUE(concluidas);
    EXPECT_EQ(concluidas->QtdLinhas(), 1);
    EXPECT_TRUE(concluidas->MontaHtml().contains("Somente CONCLUIDAS"));

    // Hours of the cancelled order count; its services do not; an item without technician too.
    auto tecnico = montar(TRelOS::Tecnico);
    ASSERT_TRUE(tecnico);
    ASSERT_EQ(tecnico->QtdLinhas(), 3);
    // The value is 40 + 150; the 80 of the cancelled order is left out, although its 1.5 hours are
    // in the 4.
    EXPECT_EQ(linha(*tecnico, 0, 5), QStringList({"ZE", "2", "2", "4", "190,00"}));
    // The item has no total, so 2 x 50 gives the 100. No hours were entered for this technician,
    // yet the row still appears.
    EXPECT_EQ(linha(*tecnico, 1, 5), QStringList({"RUI", "1", "1", "0", "100,00"}));
    EXPECT_EQ(tecnico->Celula(2, 0), "SEM TECNICO");
    EXPECT_EQ(tecnico->Total(4), "290,00");

    auto tipo = montar(TRelOS::Tipo);
    ASSERT_TRUE(tipo);
    ASSERT_EQ(tipo->QtdLinhas(), 1);
    // The average of 160 is 480 divided by all three orders, the cancelled one included.
    EXPECT_EQ(linha(*tipo, 0, 8), QStringList({"GERAL", "3", "1", "0", "1", "4", "160,00", "480,00"}))
        << "the cancelled order counts here";

    auto servicos = montar(TRelOS::Servicos);
    ASSERT_TRUE(servicos);
    ASSERT_EQ(servicos->QtdLinhas(), 3);
    EXPECT_EQ(linha(*servicos, 0, 4), QStringList({"TROCA DE TELA", "2", "2", "190,00"}));
    // Only the item of order 2 counts: one entry with quantity 2. The other item of this product
    // is on the cancelled order.
    EXPECT_EQ(linha(*servicos, 1, 4), QStringList({"LIMPEZA", "1", "2", "100,00"}));
    // Without a product, the item's own text names the service.
    EXPECT_EQ(servicos->Celula(2, 0), "AJUSTE AVULSO");

    auto comissao = montar(TRelOS::Comissao);
    ASSERT_TRUE(comissao);
    ASSERT_EQ(comissao->QtdLinhas(), 1);
    // The total is 20 + 4 and 5 was paid. The 19 still owed is 15 plus the whole 4 of the bill
    // whose remaining value is null.
    EXPECT_EQ(linha(*comissao, 0, 5), QStringList({"ZE", "2", "24,00", "5,00", "19,00"}));

    // The open orders of every date, the oldest first; the period is ignored.
    auto aging = montar(TRelOS::Aging, 0, QDate(2026, 3, 31), QDate(2026, 3, 1));
    ASSERT_TRUE(aging);
    ASSERT_EQ(aging->QtdLinhas(), 2);
    // The days run up to the fixed 12 March: 18 to the end of February and 12 more give 30. Order
    // 5 is open too, but belongs to the other company.
    EXPECT_EQ(linha(*aging, 0, 3), QStringList({"4", "10/02/2026", "30"}));
    EXPECT_EQ(linha(*aging, 1, 3), QStringList({"1", "02/03/2026", "10"}));
    EXPECT_TRUE(aging->MontaHtml().contains("Posicao atual  |  Empresa: OFICINA UM LTDA"));
}

TEST_F(RelatoriosOS, PeriodoVazioOuInvertido)
{
    // The report of open orders is absent because it takes no notice of the period; it has its own
    // check at the end.
    const struct
    {
        TRelOS rel;
        const char* vazio;
    } casos[] = {{TRelOS::Periodo, "Nenhuma OS no periodo informado."},
                 {TRelOS::Tecnico, "Nenhum servico no periodo informado."},
                 {TRelOS::Tipo, "Nenhuma OS no periodo informado."},
                 {TRelOS::Servicos, "Nenhum servico no periodo informado."},
                 {TRelOS::Comissao, "Nenhuma comissao lancada no periodo informado."}};
    TRelatoriosOS rel(*dados);
    for (const auto& k : casos) {
        QString msg;
        bool invertido = false;
        // January 2025 comes before every row of the fixture, so the period is valid but empty and
        // the flag must stay false.
        EXPECT_FALSE(rel.Montar(k.rel, {QDate(2025, 1, 1), QDate(2025, 1, 31)}, msg, &invertido));
        EXPECT_EQ(msg, QString::fromLatin1(k.vazio));
        EXPECT_FALSE(invertido);
        // An end date just one day early is already refused. The flag lets a caller tell this
        // refusal from an empty report without reading the message.
        EXPECT_FALSE(rel.Montar(k.rel, {QDate(2026, 3, 2), QDate(2026, 3, 1)}, msg, &invertido));
        EXPECT_EQ(msg, "Periodo invalido: a data final e menor que a inicial.");
        EXPECT_TRUE(invertido);
    }
    // With no filter, this closes the orders of both companies, leaving nothing open. The call
    // below passes no dates and omits the optional flag.
    dados->Executa("UPDATE OS_MASTER SET SITUACAO = 'F'");
    dados->Commit();
    QString msg;
    EXPECT_FALSE(rel.Montar(TRelOS::Aging, {}, msg));
    EXPECT_EQ(msg, "Nenhuma OS em aberto. Parabens!");
}

TEST_F(RelatoriosOS, JanelaAbreORelatorioNoVisualizador)
{
    oscadastros::RegistrarTelas();
    Hoje(QDate(2026, 3, 12));
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica("TfrmRelOS")(
        nullptr, TItemMenu{u"MnRelOS", u"Relatórios de Ordem de Serviço", nullptr, nullptr, u"TfrmRelOS", TModoItem::Modal,
                           nullptr}));
    auto* f = qobject_cast<TfrmRelOS*>(w.get());
    ASSERT_TRUE(f);
    f->show();
    // The window proposes the first day of the current month up to today, which is why the clock
    // is fixed before it is built.
    EXPECT_EQ(f->dtIni->date(), QDate(2026, 3, 1));
    EXPECT_EQ(f->dtFim->date(), QDate(2026, 3, 12));
    f->btnRelPeriodo->click();
    ASSERT_EQ(visualizador->arquivos.size(), 1);
    EXPECT_FALSE(f->UltimoArquivo().isEmpty());
    // The start is still 1 March, so this end date inverts the period for the two clicks that
    // follow.
    f->dtFim->setDate(QDate(2026, 2, 28));
    f->btnRelTecnico->click();
    // The count stays at 1: a refused report shows its message and never reaches the viewer.
    EXPECT_EQ(visualizador->arquivos.size(), 1);
    EXPECT_EQ(dialogos->registros.last().texto, "Periodo invalido: a data final e menor que a inicial.");
    f->btnRelAging->click();
    EXPECT_EQ(visualizador->arquivos.size(), 2) << "the open orders ignore the period";
}

} // namespace
