// The MDF-e list without its window and as the registry opens it: the search by column, tab and
// period with bound values, the buttons of each right and tab, the events menu by status, the
// 30-day warning on a clock of the test's own, the keys typed for the DF-e inclusion and the
// sequence of the next event.
#include "backoffice/transporte/mdfe/lista/ListaMDFe.h"
#include "backoffice/transporte/mdfe/lista/telas/FrmConsMDFe.h"

#include "common/ui/RegistroTelas.h"
#include "fiscal/engine/FiscRelogio.h"
#include "tests/support/dmmdfe/BaseDmMDFe.h"
#include "tests/support/mdfe/LinhasMDFe.h"
#include "tests/support/ui/Teclas.h"

#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace transporte;

namespace {

class RelogioFixo : public TFiscRelogio
{
public:
    QDateTime agora;
    QDateTime Agora() const override { return agora; }
};

QString chaveDe(int numero)
{
    return QStringLiteral("3526121122233300018158003") + QString::number(numero).rightJustified(9, QLatin1Char('0')) +
           QStringLiteral("1000000000");
}

class ListaMDFeTeste : public mdfefixtures::BaseDmMDFe
{
protected:
    void SetUp() override
    {
        BaseDmMDFe::SetUp();
        ::Dados = dados.get();
        ::dmMDFe = mdfe.get();
    }
    void TearDown() override
    {
        ::Dados = nullptr;
        ::dmMDFe = nullptr;
        BaseDmMDFe::TearDown();
    }
    void linha(int codigo, int numero, const char* situacao, const QDate& data, const QDate& emissao, bool comChave,
               const char* valor, int empresa = 7, const char* tipo = "TAC")
    {
        dados->Executa(QStringLiteral("INSERT INTO MDFE_MASTER (CODIGO, FK_EMPRESA, NUMERO_MDFE, SITUACAO, DATA, DATA_EMISSAO, "
                                      "CHAVE, PROTOCOLO, VALOR_CARGA, TIPO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {codigo, empresa, numero, QString::fromLatin1(situacao), data,
                        emissao.isValid() ? QVariant(emissao) : QVariant(QMetaType(QMetaType::QDate)),
                        comChave ? QVariant(chaveDe(numero)) : QVariant(QMetaType(QMetaType::QString)),
                        comChave ? QVariant(QStringLiteral("9352600000") + QString::number(numero).rightJustified(5, QLatin1Char('0')))
                                 : QVariant(QMetaType(QMetaType::QString)),
                        QString::fromLatin1(valor), QString::fromLatin1(tipo)});
    }
    QStringList textos()
    {
        QStringList t;
        for (const auto& r : dialogos->registros) t << r.texto;
        dialogos->registros.clear();
        return t;
    }
    static QList<int> numeros(const TListaMDFe& l)
    {
        QList<int> r;
        for (const auto& x : l.Linhas()) r << x.numero;
        return r;
    }
};

} // namespace

// Column x text x search by part x tab, within the company and the period of DATA; what was
// typed only ever bound.
TEST_F(ListaMDFeTeste, FiltrarPorColunaAbaEPeriodo)
{
    const QDate hoje = QDate::currentDate();
    const QDate inicio(hoje.year(), hoje.month(), 1);
    linha(1, 12, "T", inicio, inicio, true, "100.00");
    linha(2, 120, "T", hoje, hoje, true, "1500.50");
    linha(3, 1205, "T", hoje, hoje, true, "2000.00");
    linha(4, 31, "A", hoje, {}, false, "10.00");
    linha(5, 13, "T", inicio.addDays(-1), hoje, true, "5000.00"); // made before the period
    linha(6, 14, "T", hoje, hoje, true, "5000.00", 8);            // another company
    linha(7, 15, "E", hoje, hoje, true, "1.00");
    linha(8, 16, "T", hoje, hoje, false, "1499.99"); // transmitted row without key
    struct Caso
    {
        const char* nome;
        int coluna; // -1: as opened (number, highest first)
        const char* texto;
        bool porParte;
        int aba;
        QList<int> esperados;
    } casos[] = {
        {"aberta pelo numero decrescente", -1, "", false, 0, {1205, 120, 16, 12}},
        {"numero prefixo", 0, "12", false, 0, {12, 120, 1205}},
        {"valor a partir de 1500,50", 4, "1500,50", false, 0, {120, 1205}},
        {"chave vazia so com chave", 2, "", false, 0, {12, 120, 1205}},
        {"chave do inicio", 2, "3526121122233300018158003000000120", false, 0, {120}},
        {"chave parte sem a opcao", 2, "000001205", false, 0, {}},
        {"chave parte com a opcao", 2, "000001205", true, 0, {1205}},
        {"protocolo com aspas", 3, "9'35", false, 0, {}},
        {"protocolo prefixo", 3, "9352600000", false, 0, {12, 120, 1205}},
        {"protocolo mais longo", 3, "9352600000001", false, 0, {120}},
        {"aba aberto", 0, "", false, 1, {31}},
        {"aba encerrado", 0, "", false, 2, {15}},
        {"aba cancelado vazia", 0, "", false, 3, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TListaMDFe l(*dados);
        l.Pesquisa().DefinirPorParte(c.porParte);
        if (c.coluna >= 0) l.Pesquisa().Clicar(c.coluna);
        l.aba = c.aba;
        l.Filtrar(QString::fromLatin1(c.texto));
        EXPECT_EQ(numeros(l), c.esperados);
    }
}

// Each right and tab enables its buttons: without the edit right only F2, F8 on "Transmitido",
// F10 and F11 remain.
TEST_F(ListaMDFeTeste, BotoesPorDireitoEAba)
{
    struct Caso
    {
        bool incluir, alterar;
        int aba;
        const char* esperado; // novo alterar cancelar recuperar encerrar imprimir eventos relatorio enviar
    } casos[] = {
        {true, true, 0, "101111111"},  {true, true, 1, "111010010"},  {true, true, 2, "100010111"},
        {true, true, 3, "100010011"},  {true, true, 4, "100110010"},  {true, false, 0, "100001011"},
        {true, false, 1, "100000010"}, {true, false, 2, "100000011"}, {false, false, 0, "000001011"},
        {false, true, 1, "011010010"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.incluir) + std::to_string(c.alterar) + " aba " + std::to_string(c.aba));
        TListaMDFe l(*dados);
        TDireitosTela d;
        d.incluir = c.incluir;
        d.alterar = c.alterar;
        l.DefinirDireitos(d);
        l.aba = c.aba;
        const TBotoesMDFe b = l.Botoes();
        const bool v[] = {b.novo, b.alterar, b.cancelar, b.recuperar, b.encerrar, b.imprimir, b.eventos, b.relatorio, b.enviar};
        QString s;
        for (bool x : v) s += x ? QLatin1Char('1') : QLatin1Char('0');
        EXPECT_EQ(s, QString::fromLatin1(c.esperado));
    }
    struct Itens
    {
        const char* situacao;
        bool condutor, dfe, cancelEnc, pagto, alteracao;
    } itens[] = {{"T", true, true, false, true, true}, {"E", false, false, true, false, false}, {"A", false, false, false, false, false}};
    for (const Itens& i : itens) {
        SCOPED_TRACE(i.situacao);
        const TItensEventoMDFe r = TListaMDFe::ItensEvento(QString::fromLatin1(i.situacao));
        EXPECT_EQ(r.condutor, i.condutor);
        EXPECT_EQ(r.dfe, i.dfe);
        EXPECT_EQ(r.cancelarEncerramento, i.cancelEnc);
        EXPECT_EQ(r.pagto, i.pagto);
        EXPECT_EQ(r.alteracaoPagto, i.alteracao);
    }
}

// Only the company's transmitted manifests with DATA_EMISSAO more than 30 days before the clock's
// day count; the period of the list does not matter.
TEST_F(ListaMDFeTeste, TrintaDiasSemEncerrarPeloRelogio)
{
    RelogioFixo relogio;
    relogio.agora = QDateTime(QDate(2026, 12, 28), QTime(8, 0));
    const QDate d = relogio.agora.date();
    linha(1, 1, "T", d.addDays(-31), d.addDays(-31), true, "1.00");
    linha(2, 2, "T", d.addDays(-30), d.addDays(-30), true, "1.00");
    linha(3, 3, "T", d.addDays(-45), d.addDays(-45), true, "1.00", 8);
    linha(4, 4, "E", d.addDays(-60), d.addDays(-60), true, "1.00");
    linha(5, 5, "T", d.addDays(-90), {}, true, "1.00");
    TListaMDFe l(*dados, &relogio);
    EXPECT_EQ(l.de, QDate(2026, 12, 1));
    EXPECT_EQ(l.ate, d);
    EXPECT_EQ(l.AvisarSemEncerrar(), 1);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Atencao: existem 1 MDFe(s) Transmitido(s) ha mais de 30 dias sem "
                                                   "encerramento.\nEncerre o quanto antes para evitar multas em fiscalizacao.")});
    relogio.agora = relogio.agora.addDays(1);
    EXPECT_EQ(l.TransmitidosSemEncerrar(), 2);
    relogio.agora = QDateTime(d.addDays(-10), QTime(8, 0));
    EXPECT_EQ(l.AvisarSemEncerrar(), 0);
    EXPECT_TRUE(textos().isEmpty());
}

// Keys typed for the DF-e inclusion: split at commas, punctuation dropped, letters of an
// alphanumeric CNPJ kept, anything off the key pattern dropped, the typed order kept.
TEST_F(ListaMDFeTeste, ChavesDigitadasParaInclusaoDeDFe)
{
    const QString k = mdfefixtures::kChaveNFe;
    const QString alfa = QStringLiteral("352612AB12CD34EF560155001000000456100000456" "7");
    struct Caso
    {
        const char* nome;
        QString texto;
        QStringList esperadas;
    } casos[] = {
        {"uma", k, {k}},
        {"pontos e brancos", QStringLiteral("3526 1211.4447-7700/0161 5500 1000 0004 5610 0000 4567"), {k}},
        {"cnpj alfanumerico em minusculas", alfa.toLower(), {alfa}},
        {"ordem e vazias", QStringLiteral(" ,") + alfa + QStringLiteral(", ,") + k, {alfa, k}},
        {"curta e longa", QStringLiteral("123,") + k + QStringLiteral("1"), {}},
        {"letra fora do cnpj", QStringLiteral("35261A11444777000161550010000004561000004567"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(TListaMDFe::ChavesDFe(c.texto), c.esperadas);
    }
}

// The next event's sequence follows every event of the manifest, of any type.
TEST_F(ListaMDFeTeste, ProximaSequenciaDeEvento)
{
    const QDate hoje = QDate::currentDate();
    linha(1, 10, "T", hoje, hoje, true, "1.00");
    linha(2, 11, "T", hoje, hoje, true, "1.00");
    dados->Executa(QStringLiteral("INSERT INTO MDFE_EVENTOS (CODIGO, FK_MDFE_MASTER, TIPO_EVENTO, N_SEQ_EVENTO) VALUES "
                                  "(1, 1, 110114, 1)"));
    dados->Executa(QStringLiteral("INSERT INTO MDFE_EVENTOS (CODIGO, FK_MDFE_MASTER, TIPO_EVENTO, N_SEQ_EVENTO) VALUES "
                                  "(2, 1, 110115, 2)"));
    dados->Executa(QStringLiteral("INSERT INTO MDFE_EVENTOS (CODIGO, FK_MDFE_MASTER, TIPO_EVENTO, N_SEQ_EVENTO) VALUES "
                                  "(3, 2, 110116, 7)"));
    TListaMDFe l(*dados);
    EXPECT_EQ(l.ProximoSeqEvento(chaveDe(10)), 3);
    EXPECT_EQ(l.ProximoSeqEvento(chaveDe(11)), 8);
    EXPECT_EQ(l.ProximoSeqEvento(chaveDe(99)), 1);
}

// As the menu opens it: a tab of its own with the five status tabs; keys of disabled buttons do
// nothing; F3 on a transmitted row refuses; the events menu follows the selected row's status.
TEST_F(ListaMDFeTeste, TelaPeloRegistro)
{
    const QDate hoje = QDate::currentDate();
    linha(1, 40, "T", hoje, hoje.addDays(-40), true, "1.00");
    linha(2, 41, "E", hoje, hoje, true, "1.00");
    if (!TRegistroTelas::Registrada(QStringLiteral("TfrmConsMDFe"))) RegistrarTelasListaMDFe();
    const TItemMenu item{u"MnMDFe", u"MDFe", u"MnFiscal", u"MnMDFe", u"TfrmConsMDFe", TModoItem::Aba, u"MnMDFeClick"};
    std::unique_ptr<QWidget> w(TRegistroTelas::Fabrica(QStringLiteral("TfrmConsMDFe"))(nullptr, item));
    auto* f = qobject_cast<TfrmConsMDFe*>(w.get());
    ASSERT_NE(f, nullptr);
    f->resize(1000, 600);
    f->show();
    EXPECT_EQ(f->windowTitle(), QString::fromUtf8("Manifesto de Transporte Eletrônico - MDFe"));
    ASSERT_EQ(f->tabStatus->count(), 5);
    EXPECT_EQ(f->tabStatus->tabText(2), QStringLiteral("Encerrado"));
    EXPECT_EQ(f->DBGrid1->rowCount(), 1);
    EXPECT_EQ(f->DBGrid1->horizontalHeaderItem(0)->text(), QString::fromUtf8(">>Número"));
    EXPECT_EQ(textos().size(), 1); // the 30-day warning
    EXPECT_EQ(f->CodigoAtual(), 1);
    EXPECT_TRUE(f->miCondutor->isEnabled());
    EXPECT_FALSE(f->miCancelarEncerramento->isEnabled());

    // The signed-in user of the throwaway base has no rights on the screen: F4 and F9 are inert.
    TDireitosTela nenhum;
    f->Lista().DefinirDireitos(nenhum);
    f->Habilitar();
    EXPECT_FALSE(f->btnCancelar->isEnabled());
    testsupport::Tecla(f->DBGrid1, Qt::Key_F4);
    testsupport::Tecla(f->DBGrid1, Qt::Key_F3);
    EXPECT_TRUE(textos().isEmpty());

    TDireitosTela todos;
    todos.incluir = todos.alterar = true;
    f->Lista().DefinirDireitos(todos);
    f->tabStatus->setCurrentIndex(2);
    EXPECT_TRUE(f->btnEventos->isEnabled());
    EXPECT_FALSE(f->btnCancelar->isEnabled());
    ASSERT_EQ(f->DBGrid1->rowCount(), 1);
    f->DBGrid1->selectRow(0);
    EXPECT_FALSE(f->miCondutor->isEnabled());
    EXPECT_TRUE(f->miCancelarEncerramento->isEnabled());
    // Shift+F2 on a closed manifest: the action checks the status itself.
    QKeyEvent k(QEvent::KeyPress, Qt::Key_F2, Qt::ShiftModifier);
    QApplication::sendEvent(f->DBGrid1, &k);
    EXPECT_EQ(textos(), QStringList{QString::fromUtf8("Apenas MDFe Transmitido aceita inclusão de condutor.")});
}
