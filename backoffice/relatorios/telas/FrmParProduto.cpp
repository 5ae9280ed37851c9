/*
 * Builds one ranking screen that serves several reports, with the mode deciding which filter rows
 * show, which layout is drawn and how the closing totals are made. The menu entry picks the mode,
 * the constructor creates the rows and DefinirModo shows or hides them. On a print, the frame's
 * Imprimir calls MontarRelatorio, which checks the dates, gathers the filters through Parametros,
 * runs the ranking and hands the datasets to NovoRelatorio. The profit modes read their totals
 * from a dataset of the query, while the sales modes add up the rows here.
 */
#include "backoffice/relatorios/telas/FrmParProduto.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/relatorios/telas/TextoRelatorio.h"
#include "common/base/Currency.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace relatorios_telas;

void TfrmParProduto::Registrar()
{
    // Registered directly instead of through RegistrarTelaRelatorio, whose factory does not
    // receive the menu item, and the mode comes from that item's name. A mode of 0 opens the
    // screen as MaisVendidos.
    TRegistroTelas::Registrar(QStringLiteral("TfrmParProduto"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        if (!Dados) return nullptr;
        const int modo = RelProdutos::ModoDoMenu(item.Nome());
        return new TfrmParProduto(*Dados, modo ? TModoProduto(modo) : TModoProduto::MaisVendidos, parent);
    });
}

TfrmParProduto::TfrmParProduto(TDados& dados, TModoProduto modo, QWidget* parent)
    : TfrmParRelatorio(dados, parent), m_modo(modo)
{
    // The rows appear in the window in the order they are added here, since AddLinha appends each
    // one to the body.
    setObjectName(QStringLiteral("frmParProduto"));
    resize(560, 300);
    exportaPlanilha = false;
    AddPeriodo(true, true);

    pnlQtd = AddLinha("pnlQtd");
    auto* hq = static_cast<QHBoxLayout*>(pnlQtd->layout());
    auto* lq = new QLabel(QStringLiteral("Quantidade"), pnlQtd);
    lq->setMinimumWidth(130);
    hq->addWidget(lq);
    edtQtd = CampoTela("edtQtd", pnlQtd, 6);
    edtQtd->setText(QStringLiteral("1"));
    m_teclas->CampoValor(edtQtd, QString());
    hq->addWidget(edtQtd);
    hq->addStretch(1);

    cbOrdem = AddOpcoes("cbOrdem", QStringLiteral("Ordenado Por"), {QStringLiteral("Quantidade"), QStringLiteral("Valor")});
    // AddOpcoes returns only the box, so its parent, the row frame, is fetched to hide the label
    // and the box together.
    pnlOrdem = qobject_cast<QFrame*>(cbOrdem->parentWidget());

    pnlMargem = AddLinha("pnlMargem");
    auto* hm = static_cast<QHBoxLayout*>(pnlMargem->layout());
    auto* lm = new QLabel(QStringLiteral("Margem"), pnlMargem);
    lm->setMinimumWidth(130);
    hm->addWidget(lm);
    edtMargem = CampoTela("edtMargem", pnlMargem, 6);
    edtMargem->setText(QStringLiteral("30"));
    m_teclas->CampoValor(edtMargem, QString());
    hm->addWidget(edtMargem);
    hm->addWidget(new QLabel(QStringLiteral("%"), pnlMargem));
    hm->addStretch(1);

    lblObs = new QLabel(u("Obs: Produtos com margem acima da escolhida aqui nos parâmetros recebem o sinal de mais "
                          "(+) e os demais o sinal de menos (-)."),
                        this);
    lblObs->setObjectName(QStringLiteral("lblObs"));
    lblObs->setWordWrap(true);
    Corpo()->addWidget(lblObs);
    // Must stay last: it shows or hides the three rows and may write to edtQtd, so all of them
    // have to exist by now.
    DefinirModo(modo);
}

void TfrmParProduto::DefinirModo(TModoProduto modo)
{
    m_modo = modo;
    setWindowTitle(RelProdutos::Caption(modo));
    const bool lucro = RelProdutos::EhLucro(modo);
    pnlOrdem->setVisible(!lucro);
    pnlMargem->setVisible(lucro);
    pnlQtd->setVisible(modo != TModoProduto::Lucratividade);
    // The quantity row is hidden in this mode, but Parametros still reads the field, so the
    // ranking is asked for 100000 products instead of the 1 set in the constructor.
    if (modo == TModoProduto::Lucratividade) edtQtd->setText(QStringLiteral("100000"));
}

// Takes the filters as the controls stand, without messages: text that is not a whole number
// becomes 0 and an unreadable date becomes an invalid QDate. MontarRelatorio calls LerPeriodo
// first so that bad dates in use are refused before this point.
TParametrosRanking TfrmParProduto::Parametros() const
{
    TParametrosRanking p;
    p.modo = m_modo;
    p.quantidade = edtQtd->text().toInt();
    // Compared with the text of the option added in the constructor, so the two literals must
    // change together.
    p.porValor = cbOrdem->currentText() == QLatin1String("Valor");
    p.margem = edtMargem->text().toInt();
    p.informarPeriodo = PeriodoInformado();
    p.inicio = QDate::fromString(edtDataIni->text(), kData);
    p.fim = QDate::fromString(edtDataFim->text(), kData);
    return p;
}

// NovoRelatorio asks for these values while the report is being built, so they reflect the
// controls at that moment.
QString TfrmParProduto::frxReportGetValue(const QString& variavel) const
{
    if (variavel == QLatin1String("PARAMETRO"))
        return RelProdutos::Parametro(PeriodoInformado(), edtDataIni->text(), edtDataFim->text());
    if (variavel == QLatin1String("TITULO")) return RelProdutos::Titulo(m_modo, edtQtd->text());
    return {};
}

std::unique_ptr<TRelatorioPintado> TfrmParProduto::MontarRelatorio()
{
    TPeriodoRelatorio periodo;
    // Called for its check of the dates. The query takes its period from Parametros, and a null
    // return ends the run with no further message, because LerPeriodo has already shown one.
    if (!LerPeriodo(periodo, PeriodoTodo())) return nullptr;
    const TParametrosRanking p = Parametros();
    const TConjuntosRelatorio c = RelProdutos::Ranking(m_dados, p);
    TLayoutRelatorio l;
    l.nome = RelProdutos::Layout(m_modo);
    l.titulo = frxReportGetValue(QStringLiteral("TITULO")).trimmed();
    // One table serves both layouts and the totals dataset: formats are looked up by field name,
    // so entries for absent fields do nothing, and fields not listed here, such as DESCRICAO, are
    // written as text.
    l.formatos = {{QStringLiteral("QTD"), TFormatoCampo::Quantidade}, {QStringLiteral("TOTAL"), TFormatoCampo::Moeda},
                  {QStringLiteral("CUSTO"), TFormatoCampo::Moeda},    {QStringLiteral("VENDAS"), TFormatoCampo::Moeda},
                  {QStringLiteral("LUCRO"), TFormatoCampo::Moeda},    {QStringLiteral("MARGEM"), TFormatoCampo::Percentual},
                  {QStringLiteral("VLV"), TFormatoCampo::Moeda},      {QStringLiteral("VLC"), TFormatoCampo::Moeda},
                  {QStringLiteral("MG"), TFormatoCampo::Percentual}};
    if (!RelProdutos::EhLucro(m_modo)) {
        l.conjunto = QStringLiteral("frxDBVendas");
        l.colunas = {{QStringLiteral("ID_PRODUTO"), u("Código"), 10, true},
                     {QStringLiteral("DESCRICAO"), u("Descrição"), 80},
                     {QStringLiteral("QTD"), QStringLiteral("Quantidade"), 560, true},
                     {QStringLiteral("TOTAL"), QStringLiteral("Total"), 690, true}};
    } else {
        l.conjunto = QStringLiteral("frxDBLucro");
        l.colunas = {{QStringLiteral("ID_PRODUTO"), u("Código"), 10, true},
                     {QStringLiteral("DESCRICAO"), u("Descrição"), 70},
                     {QStringLiteral("QTD"), QStringLiteral("Qtd."), 340, true},
                     {QStringLiteral("CUSTO"), QStringLiteral("Custo"), 420, true},
                     {QStringLiteral("VENDAS"), QStringLiteral("Vendas"), 500, true},
                     {QStringLiteral("LUCRO"), QStringLiteral("Lucro"), 580, true},
                     {QStringLiteral("MARGEM"), QStringLiteral("Margem %"), 660, true},
                     {QStringLiteral("LV"), QString(), 720}};
    }
    auto r = NovoRelatorio(l, c, {QStringLiteral("PARAMETRO"), QStringLiteral("TITULO")});
    // NovoRelatorio put both variables in the header. TITULO is taken out because it is already
    // the report's title.
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    if (RelProdutos::EhLucro(m_modo)) {
        // These values come from the report's own copy of the dataset, so they are already
        // formatted text. Without the dataset or a row in it, the report simply gets no totals
        // line.
        const TConjuntoRelatorio* s = r->Conjunto(QStringLiteral("frxqrysomalucro"));
        if (s && !s->linhas.isEmpty())
            r->linhasFinais = {u("Totais do período %1 a %2 - Quantidade: %3   Vendas: %4   Custo: %5   Margem: %6 %")
                                   .arg(edtDataIni->text(), edtDataFim->text(), s->Valor(0, QStringLiteral("QTD")),
                                        s->Valor(0, QStringLiteral("VLV")), s->Valor(0, QStringLiteral("VLC")),
                                        s->Valor(0, QStringLiteral("MG")))};
    } else {
        Currency qtd, total;
        // Summed from the query's raw values, not from the report, whose cells are already
        // formatted text. Rows with QTD 2 and 3 and TOTAL 10.00 and 15.50 give a quantity of 5 and
        // a total of 25.50. With no rows both sums stay at zero, but Imprimir then shows the empty
        // message instead of the report.
        const TConjuntoConsulta& v = c.Conjunto(QStringLiteral("frxDBVendas"));
        for (int i = 0; i < v.linhas.size(); ++i) {
            qtd += Currency::fromVariant(v.Valor(i, QStringLiteral("QTD")));
            total += Currency::fromVariant(v.Valor(i, QStringLiteral("TOTAL")));
        }
        r->linhasFinais = {QStringLiteral("Quantidade: ") + FormatoRelatorio::Quantidade(qtd.toVariant()) +
                           QStringLiteral("   Total: ") + FormatoRelatorio::Moeda(total.toVariant())};
    }
    return r;
}
