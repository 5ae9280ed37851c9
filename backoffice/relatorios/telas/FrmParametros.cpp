/*
 * One parameter dialog for the sales and purchase histories, with vtipo deciding which filters
 * show, which datasets are read and which columns are printed. Menu or caller sets vtipo, FormShow
 * adapts the dialog to it once, and FormActivate reloads lists and default dates on each
 * activation. GerarRelatorio drives the output: MontarRelatorio copies the widgets into a
 * TParametrosHistorico, opens a THistorico and returns the report, which is then previewed or
 * reported as empty. Detailed sales differ from the rest: the documents are read first, and their
 * items and payments follow in parts through a callback that outlives MontarRelatorio.
 */
#include "backoffice/relatorios/telas/FrmParametros.h"
#include "backoffice/relatorios/telas/FrmParRelatorio.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/comum/telas/TeclasTela.h"
#include "common/base/Ambiente.h"
#include "common/base/Currency.h"
#include "common/base/FiscException.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Used both to write the date fields and to parse them back, so the two directions have to share
// it.
const QString kData = QStringLiteral("dd/MM/yyyy");

QString moeda(const QVariant& v)
{
    return FormatoRelatorio::Moeda(v);
}

QString quantidade(const QVariant& v)
{
    return FormatoRelatorio::Quantidade(v);
}

QString texto(const QVariant& v)
{
    return FormatoRelatorio::Texto(v);
}

// The amounts of the datasets written as money, the rest as text.
TConjuntoRelatorio paraRelatorio(const TConjuntoHistorico& c)
{
    // Built on the first call and kept, since the same table serves every conversion.
    static const QHash<QString, TFormatoCampo> formatos = [] {
        QHash<QString, TFormatoCampo> f;
        for (const char* campo : {"SUBTOTAL", "DESCONTO", "ACRESCIMO", "TOTAL", "VALOR", "FRETE", "TOTAL_IPI", "TOTAL_ST",
                                  "PRECO", "VL_ITEM", "VL_UNITARIO"})
            f.insert(QLatin1String(campo), TFormatoCampo::Moeda);
        return f;
    }();
    return TfrmParRelatorio::ParaRelatorio(c, formatos);
}

// The rows of a detail dataset by the key in their first column.
QHash<QString, QVector<int>> porChave(const TConjuntoHistorico& c)
{
    // Rows sharing a key are collected in their dataset order: keys 7, 7, 9 give 7 -> [0, 1] and 9
    // -> [2]. The key is compared as text, so lookups must also pass the code through toString().
    QHash<QString, QVector<int>> r;
    for (int i = 0; i < c.linhas.size(); ++i) r[c.linhas.at(i).value(0).toString()] << i;
    return r;
}

// Documents whose details are read at a time: the first part fills some twenty pages, each next
// one doubles up to the largest.
constexpr int kPrimeiraParte = 100;
constexpr int kMaiorParte = 200;

// The rows [de, ate) of "frxDBRel" (`base` as the report shows them), each followed by its items
// and payments from the detail datasets of those rows, appended to `d`.
void AcrescentarDetalhados(const THistorico& h, const TConjuntoRelatorio& base, int de, int ate, TConjuntoRelatorio& d)
{
    // rel and base describe the same rows at the same indexes: rel holds the raw values needed for
    // keys and types, base the formatted text to print.
    const TConjuntoHistorico& rel = h.Conjunto(QStringLiteral("frxDBRel"));
    const TConjuntoHistorico& iv = h.Conjunto(QStringLiteral("frxDBItensV"));
    const TConjuntoHistorico& in = h.Conjunto(QStringLiteral("frxDBItensNFe"));
    const TConjuntoHistorico& fv = h.Conjunto(QStringLiteral("frxDBFPG"));
    const TConjuntoHistorico& fn = h.Conjunto(QStringLiteral("frxDBFPG_NFE"));
    // Indexed anew on each call, because the detail datasets are read again for each part and
    // earlier row numbers would no longer fit.
    const auto civ = porChave(iv), cin = porChave(in), cfv = porChave(fv), cfn = porChave(fn);
    // The extra lines reuse the columns of the document listing, the description under CLIENTE and
    // the amount under TOTAL. d must therefore already have its fields, both of these among them.
    const int cCliente = d.campos.indexOf(QStringLiteral("CLIENTE"));
    const int cTotal = d.campos.indexOf(QStringLiteral("TOTAL"));
    const int cTipo = rel.Coluna(QStringLiteral("TIPO"));
    const int cCodigo = rel.Coluna(QStringLiteral("CODIGO"));
    // Positions are looked up once, in the iv list, and used for in as well; the same goes for fv
    // and fn. Changing the field order of one query alone would put wrong values on the NFE lines.
    const int iQtd = iv.Coluna(QStringLiteral("QTD")), iDescricao = iv.Coluna(QStringLiteral("DESCRICAO")),
              iTotal = iv.Coluna(QStringLiteral("TOTAL"));
    const int pDescricao = fv.Coluna(QStringLiteral("DESCRICAO")), pValor = fv.Coluna(QStringLiteral("VALOR"));
    // Appends a line with as many cells as d has fields, blank except for two, so it stays aligned
    // with the document rows.
    const auto linha = [&](const QString& descricao, const QString& valor) {
        QStringList l(d.campos.size());
        l[cCliente] = descricao;
        l[cTotal] = valor;
        d.linhas << std::move(l);
    };
    // The second test keeps a range that runs past the last document within bounds.
    for (int i = de; i < ate && i < rel.linhas.size(); ++i) {
        d.linhas << base.linhas.at(i);
        const QString chave = rel.linhas.at(i).at(cCodigo).toString();
        // The type picks the pair of detail datasets. Trimming lets a value padded with blanks,
        // such as "NFE ", still match.
        const bool nfe = rel.linhas.at(i).at(cTipo).toString().trimmed() == QLatin1String("NFE");
        // The item lists share their fields' order, as do the payment lists.
        const TConjuntoHistorico& itens = nfe ? in : iv;
        // A document without items yields an empty list from value(), so the loop adds nothing and
        // its own row still stands.
        for (int k : (nfe ? cin : civ).value(chave)) {
            const QVariantList& it = itens.linhas.at(k);
            linha(QStringLiteral("   ") + quantidade(it.value(iQtd)) + QStringLiteral(" x ") + texto(it.value(iDescricao)),
                  moeda(it.value(iTotal)));
        }
        const TConjuntoHistorico& pg = nfe ? fn : fv;
        for (int k : (nfe ? cfn : cfv).value(chave)) {
            const QVariantList& pa = pg.linhas.at(k);
            linha(QStringLiteral("   Pagamento: ") + texto(pa.value(pDescricao)), moeda(pa.value(pValor)));
        }
    }
}

// The frame is given a QHBoxLayout here, and the constructor casts its layout back to that type to
// add labels and fields. Another kind of layout would make those casts invalid.
QFrame* painel(const char* nome, QWidget* pai, QBoxLayout* raiz)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QLatin1String(nome));
    auto* h = new QHBoxLayout(f);
    h->setContentsMargins(0, 0, 0, 0);
    raiz->addWidget(f);
    return f;
}

} // namespace

// Both purchase items lead to the same type "3". An item not in the table gives an empty string,
// which Registrar takes as leave vtipo as it is.
QString TFrmParametros::TipoDoMenu(const QString& item)
{
    static const QHash<QString, QString> tipos{{QStringLiteral("MnHistoricodeVendas"), QStringLiteral("1")},
                                               {QStringLiteral("MnHistoricodeVendas2"), QStringLiteral("2")},
                                               {QStringLiteral("MnHistoricodeCompras"), QStringLiteral("3")},
                                               {QStringLiteral("MnListagemdeCompras"), QStringLiteral("3")},
                                               {QStringLiteral("MnListagemdeVendas"), QStringLiteral("4")}};
    return tipos.value(item);
}

void TFrmParametros::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmParametros"), [](QWidget* parent, const TItemMenu& item) -> QWidget* {
        // Tested when the screen is opened, not when it is registered: without the data object no
        // dialog is built and the caller gets null.
        if (!Dados) return nullptr;
        auto* f = new TFrmParametros(*Dados, parent);
        const QString tipo = TipoDoMenu(item.Nome());
        if (!tipo.isEmpty()) f->vtipo = tipo;
        return f;
    });
}

// m_historico serves the selection lists; each report opens a THistorico of its own. The
// constructor only builds the widgets, while title, visible filters and list contents wait for
// FormShow.
TFrmParametros::TFrmParametros(TDados& dados, QWidget* parent) : QDialog(parent), m_dados(dados), m_historico(dados)
{
    setObjectName(QStringLiteral("FrmParametros"));
    resize(520, 360);
    auto* raiz = new QVBoxLayout(this);
    auto rotulo = [this](QFrame* f, const QString& t) {
        static_cast<QHBoxLayout*>(f->layout())->addWidget(new QLabel(t, f));
    };
    auto combo = [this](QFrame* f, const char* nome) {
        auto* c = new QComboBox(f);
        c->setObjectName(QLatin1String(nome));
        static_cast<QHBoxLayout*>(f->layout())->addWidget(c, 1);
        return c;
    };
    pnlTipo = painel("pnlTipo", this, raiz);
    rotulo(pnlTipo, QStringLiteral("Tipo"));
    cbTipo = combo(pnlTipo, "cbTipo");
    // Parametros compares the visible text with "DETALHADO", so rewording that entry would
    // silently turn every report into a summary.
    cbTipo->addItems({QStringLiteral("RESUMIDO"), QStringLiteral("DETALHADO")});
    pnlCliente = painel("pnlCliente", this, raiz);
    rotulo(pnlCliente, QStringLiteral("Selecione Cliente"));
    cbCliente = combo(pnlCliente, "cbCliente");
    pnlVendedor = painel("pnlVendedor", this, raiz);
    rotulo(pnlVendedor, QStringLiteral("Selecione Vendedor"));
    cbVendedor = combo(pnlVendedor, "cbVendedor");
    pnlFornecedor = painel("pnlFornecedor", this, raiz);
    rotulo(pnlFornecedor, QStringLiteral("Selecione Fornecedor"));
    cbFornecedor = combo(pnlFornecedor, "cbFornecedor");
    pnlPeriodo = painel("pnlPeriodo", this, raiz);
    chkPeriodo = new QCheckBox(QStringLiteral("Informar Periodo"), pnlPeriodo);
    chkPeriodo->setObjectName(QStringLiteral("chkPeriodo"));
    edtDataIni = CampoDataTela("edtDataIni", pnlPeriodo);
    edtDataFim = CampoDataTela("edtDataFim", pnlPeriodo);
    auto* hp = static_cast<QHBoxLayout*>(pnlPeriodo->layout());
    hp->addWidget(chkPeriodo);
    hp->addWidget(edtDataIni);
    hp->addWidget(new QLabel(u("até"), pnlPeriodo));
    hp->addWidget(edtDataFim);
    hp->addStretch(1);
    pnlOrdem = painel("pnlOrdem", this, raiz);
    rotulo(pnlOrdem, QStringLiteral("Ordernado Por"));
    cbOrdem = combo(pnlOrdem, "cbOrdem");
    pnlSituacao = painel("pnlSituacao", this, raiz);
    pnlSituacao->setVisible(false);
    raiz->addStretch(1);
    auto* barra = new QHBoxLayout;
    btnImprimir = BotaoTela("btnImprimir", QStringLiteral("F4 | Imprimir"), this);
    btnSair = BotaoTela("btnSair", QStringLiteral("Esc | Sair"), this);
    barra->addWidget(btnImprimir);
    barra->addStretch(1);
    barra->addWidget(btnSair);
    raiz->addLayout(barra);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { GerarRelatorio(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { reject(); });
    // F4 runs the same method as the print button. Esc needs no entry, as QDialog already answers
    // it with reject(), which is also what btnSair calls.
    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F4, [this] { GerarRelatorio(); });
}

void TFrmParametros::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once, for instance after being hidden; the type-dependent
    // setup is done for the first showing only.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmParametros::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // Qt sends ActivationChange both when the window gains and when it loses activation; the
    // second test keeps only the gain.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TFrmParametros::FormShow()
{
    // A dynamic property "tipo" set by the opener wins over the type taken from the menu. It is
    // read at the first showing, so it has to be set before that.
    const QVariant tipo = property("tipo");
    if (tipo.isValid() && !tipo.toString().isEmpty()) vtipo = tipo.toString();
    struct TLayout
    {
        const char* titulo;
        bool cliente, vendedor, fornecedor;
    };
    static const QHash<QString, TLayout> layouts{{QStringLiteral("1"), {"Rel. de Vendas p/ Cliente", true, false, false}},
                                                 {QStringLiteral("2"), {"Rel. de Vendas p/ Vendedor", false, true, false}},
                                                 {QStringLiteral("3"), {"Histórico de Compras", false, false, true}},
                                                 {QStringLiteral("4"), {"Histórico de Vendas", true, true, false}}};
    // A type without an entry of its own gets the layout of type "1".
    const TLayout l = layouts.value(vtipo, layouts.value(QStringLiteral("1")));
    setWindowTitle(u(l.titulo));
    pnlCliente->setVisible(l.cliente);
    pnlVendedor->setVisible(l.vendedor);
    pnlFornecedor->setVisible(l.fornecedor);
    cbOrdem->clear();
    // The sort orders depend on vtipo, so they are filled only after the property above has been
    // applied.
    cbOrdem->addItems(THistorico::Ordens(vtipo));
    cbOrdem->setCurrentIndex(0);
    setFixedHeight(360);
    FormActivate();
}

void TFrmParametros::preencher(QComboBox* cb, const QVector<QPair<int, QString>>& itens)
{
    // Cleared first because the lists are filled again on each activation; otherwise the entries
    // would pile up. The code travels as item data, where Parametros reads it back.
    cb->clear();
    for (const auto& [codigo, nome] : itens) cb->addItem(nome, codigo);
}

void TFrmParametros::FormActivate()
{
    // Stops a second run from starting inside the first: the error dialog below can take the
    // activation and give it back, which would call this method again through changeEvent.
    if (m_ativando) return;
    m_ativando = true;
    m_dados.vForm = this;
    try {
        // Each query runs before preencher clears its list. If one fails, that list and those
        // after it keep their previous entries, and the dates are still set below.
        preencher(cbCliente, m_historico.Clientes());
        preencher(cbVendedor, m_historico.Vendedores());
        preencher(cbFornecedor, m_historico.Fornecedores());
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
    }
    cbVendedor->setCurrentIndex(0);
    cbFornecedor->setCurrentIndex(0);
    int cliente = 0;
    // The caller's customer holds for the first activation only.
    if (m_primeiraAtivacao && property("cliente").isValid()) cliente = property("cliente").toInt();
    m_primeiraAtivacao = false;
    // findData gives -1 for a code that isn't in the list, and the first entry is then taken.
    const int i = cbCliente->findData(cliente);
    cbCliente->setCurrentIndex(i >= 0 ? i : 0);
    // The default period runs from the first of the current month to today: on the 17th it covers
    // days 1 to 17, and on the 1st both fields hold the same day.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    edtDataIni->setText(QDate(hoje.year(), hoje.month(), 1).toString(kData));
    edtDataFim->setText(hoje.toString(kData));
    m_ativando = false;
}

// Takes the widgets as they are, without checking. A date that can't be parsed becomes an invalid
// QDate, and an empty list gives code 0, since toInt() on an empty variant is 0.
TParametrosHistorico TFrmParametros::Parametros() const
{
    TParametrosHistorico p;
    p.vtipo = vtipo;
    p.detalhado = cbTipo->currentText() == QLatin1String("DETALHADO");
    p.cliente = cbCliente->currentData().toInt();
    p.vendedor = cbVendedor->currentData().toInt();
    p.fornecedor = cbFornecedor->currentData().toInt();
    p.informarPeriodo = chkPeriodo->isChecked();
    p.inicio = QDate::fromString(edtDataIni->text(), kData);
    p.fim = QDate::fromString(edtDataFim->text(), kData);
    p.ordem = cbOrdem->currentText();
    return p;
}

QString TFrmParametros::frxReportGetValue(const QString& variavel) const
{
    // PARAMETRO is the only variable answered. The text names just the filters the type shows, and
    // the period only when its box is ticked.
    if (variavel != QLatin1String("PARAMETRO")) return {};
    QString r;
    if (vtipo == QLatin1String("1"))
        r = QStringLiteral(" CLIENTE:") + cbCliente->currentText();
    else if (vtipo == QLatin1String("2"))
        r = QStringLiteral(" VENDEDOR:") + cbVendedor->currentText();
    else if (vtipo == QLatin1String("3"))
        r = QStringLiteral(" FORNECEDOR:") + cbFornecedor->currentText();
    else
        r = QStringLiteral(" CLIENTE:") + cbCliente->currentText() + QStringLiteral(" VENDEDOR:") + cbVendedor->currentText();
    if (chkPeriodo->isChecked())
        r += u(" | PERÍODO DE:") + edtDataIni->text() + u(" ATÉ ") + edtDataFim->text();
    return r;
}

// Returns null after telling the user why, either for bad dates or for a failed query. Otherwise
// the report comes back ready to show, except that detailed sales have no listing rows until the
// continuation is called.
std::unique_ptr<TRelatorioPintado> TFrmParametros::MontarRelatorio()
{
    const TParametrosHistorico p = Parametros();
    // Dates count only when the period box is ticked, so unreadable text in them doesn't block a
    // report without a period.
    if (p.informarPeriodo && (!p.inicio.isValid() || !p.fim.isValid())) {
        TDialogo::Avisar(windowTitle(), u("Informe as datas do período (dd/mm/aaaa)."));
        return nullptr;
    }
    // Each report its own datasets: a report still shown reads its further parts from them.
    auto h = std::make_shared<THistorico>(m_dados);
    // Type "3" is purchases, whose detailed version is opened whole with its items; only the sales
    // types are read in parts.
    const bool vendasDetalhadas = p.vtipo != QLatin1String("3") && p.detalhado;
    try {
        // The detailed sales are read in parts, the details of a few documents at a time.
        if (vendasDetalhadas)
            h->AbrirLinhas(p);
        else
            h->Abrir(p);
    } catch (const EFiscException& e) {
        TDialogo::Erro(windowTitle(), e.Message());
        return nullptr;
    }
    const THistorico& historico = *h;
    const QString layout = THistorico::Layout(p);
    auto r = std::make_unique<TRelatorioPintado>(m_dados, layout);
    // The rows' datasets as the report shows them; the details go into the drawn listing below.
    for (const char* nome : {"frxDBRel", "frxDBCompra", "frxDBCompraD"})
        if (historico.Conjuntos().contains(QLatin1String(nome)))
            r->DefinirConjunto(QLatin1String(nome), paraRelatorio(historico.Conjunto(QLatin1String(nome))));
    r->DefinirEmpresa();
    // Evaluated now, while the fields still hold the user's choices; FormActivate puts the
    // defaults back after the preview.
    r->DefinirVariavel(QStringLiteral("PARAMETRO"), frxReportGetValue(QStringLiteral("PARAMETRO")));
    r->variaveisNoCabecalho = {QStringLiteral("PARAMETRO")};
    r->titulo = windowTitle().toUpper();

    if (p.vtipo != QLatin1String("3")) {
        const TConjuntoHistorico& rel = historico.Conjunto(QStringLiteral("frxDBRel"));
        Currency total;
        // Added from the raw values, not the formatted text. The document rows are all loaded even
        // for the detailed version, so the grand total is known before any items are read.
        for (int i = 0; i < rel.linhas.size(); ++i) total += Currency::fromVariant(rel.Valor(i, QStringLiteral("TOTAL")));
        r->DefinirVariavel(QStringLiteral("TTOTAL"), moeda(total.toVariant()));
        r->linhasFinais = {QStringLiteral("Total: ") + moeda(total.toVariant())};
        r->colunas = {{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 10},
                      {QStringLiteral("EMISSAO"), u("Emissão"), 70},
                      {QStringLiteral("NUMERO"), u("Número"), 140, true},
                      {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 205},
                      {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 420},
                      {QStringLiteral("SUBTOTAL"), QStringLiteral("Subtotal"), 520, true},
                      {QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 585, true},
                      {QStringLiteral("ACRESCIMO"), u("Acréscimo"), 645, true},
                      {QStringLiteral("TOTAL"), QStringLiteral("Total"), 705, true}};
        // The summary needs nothing more: the rows already defined above are the listing.
        if (!p.detalhado) {
            r->conjuntoPrincipal = QStringLiteral("frxDBRel");
            return r;
        }
        // Each row followed by its items and payments, from the detail datasets by its CODIGO, a
        // part of the rows at a time.
        auto base = std::make_shared<const TConjuntoRelatorio>(*r->Conjunto(QStringLiteral("frxDBRel")));
        // Where the next part starts and how many documents it takes. It is held by a shared
        // pointer because it must keep its values between calls made after this method has
        // returned.
        struct TLeitura
        {
            int proxima = 0;
            int tamanho = kPrimeiraParte;
        };
        auto leitura = std::make_shared<TLeitura>();
        // The datasets, the formatted rows and the reading position are captured as shared
        // pointers, so they live as long as the callback the report holds. The local references
        // above would dangle by then and must not be captured.
        r->continuacao = [h, base, leitura](TConjuntoRelatorio& d, bool resto) {
            const int total = int(h->Conjunto(QStringLiteral("frxDBRel")).linhas.size());
            const int de = leitura->proxima;
            // Everything left: the details of every row at once, far cheaper per row than lists
            // of documents.
            const int ate = resto ? total : std::min(de + leitura->tamanho, total);
            if (resto)
                h->AbrirDetalhes();
            else
                h->AbrirDetalhesDe(de, ate);
            AcrescentarDetalhados(*h, *base, de, ate, d);
            // Moved on only after the details were read and appended, so a query that throws
            // leaves the position at the start of the same part.
            leitura->proxima = ate;
            // The first part small (the first pages at once), the next ones larger (fewer queries).
            leitura->tamanho = std::min(leitura->tamanho * 2, kMaiorParte);
            // True while documents remain. With no documents the first call handles the empty
            // range [0, 0) and returns false.
            return ate < total;
        };
        // Starts with the fields but no rows. The fields must be those of base, because document
        // rows are copied over unchanged and AcrescentarDetalhados looks up CLIENTE and TOTAL
        // among them.
        TConjuntoRelatorio d;
        d.campos = base->campos;
        r->linhasFinais << QStringLiteral("Documentos: %1").arg(rel.linhas.size());
        r->DefinirConjunto(QStringLiteral("RelHist_Vendas_D"), d);
        r->conjuntoPrincipal = QStringLiteral("RelHist_Vendas_D");
        return r;
    }

    // From here on only purchases: the sales types have returned above. The two versions read
    // different datasets but share the columns and the total.
    const QString compras = p.detalhado ? QStringLiteral("frxDBCompraD") : QStringLiteral("frxDBCompra");
    const TConjuntoHistorico& c = historico.Conjunto(compras);
    Currency total;
    for (int i = 0; i < c.linhas.size(); ++i) total += Currency::fromVariant(c.Valor(i, QStringLiteral("TOTAL")));
    r->linhasFinais = {QStringLiteral("Total: ") + moeda(total.toVariant())};
    r->colunas = {{QStringLiteral("DTEMISSAO"), u("Emissão"), 10},
                  {QStringLiteral("DTENTRADA"), QStringLiteral("Entrada"), 80},
                  {QStringLiteral("NR_NOTA"), QStringLiteral("Nota"), 150, true},
                  {QStringLiteral("RAZAO"), QStringLiteral("Fornecedor"), 215},
                  {QStringLiteral("SUBTOTAL"), QStringLiteral("Produtos"), 450, true},
                  {QStringLiteral("FRETE"), QStringLiteral("Frete"), 520, true},
                  {QStringLiteral("DESCONTO"), QStringLiteral("Desconto"), 580, true},
                  {QStringLiteral("TOTAL_IPI"), QStringLiteral("IPI+ST"), 640, true},
                  {QStringLiteral("TOTAL"), QStringLiteral("Total"), 705, true}};
    TConjuntoRelatorio base = paraRelatorio(c);
    // The taxes added to the goods in one column.
    const int cIpi = base.campos.indexOf(QStringLiteral("TOTAL_IPI"));
    // Overwrites the formatted TOTAL_IPI cell with the sum of both taxes: 12.00 of TOTAL_IPI and
    // 3.50 of TOTAL_ST print as 15.50 under "IPI+ST". It is computed from the raw rows of c, which
    // match those of base index by index.
    for (int i = 0; i < c.linhas.size(); ++i)
        base.linhas[i][cIpi] = moeda((Currency::fromVariant(c.Valor(i, QStringLiteral("TOTAL_IPI"))) +
                                      Currency::fromVariant(c.Valor(i, QStringLiteral("TOTAL_ST"))))
                                         .toVariant());
    if (!p.detalhado) {
        r->DefinirConjunto(compras, base);
        r->conjuntoPrincipal = compras;
        return r;
    }
    const TConjuntoHistorico& itens = historico.Conjunto(QStringLiteral("frxDBItensCO"));
    // Relies on the first column of the items dataset holding the purchase's CODIGO, the key
    // looked up in the loop below.
    const auto porCompra = porChave(itens);
    TConjuntoRelatorio d;
    d.campos = base.campos;
    const int cRazao = d.campos.indexOf(QStringLiteral("RAZAO"));
    const int cTotal = d.campos.indexOf(QStringLiteral("TOTAL"));
    for (int i = 0; i < c.linhas.size(); ++i) {
        d.linhas << base.linhas.at(i);
        // A purchase without items finds no key, gets an empty list and prints as its own row
        // only.
        for (int k : porCompra.value(c.Valor(i, QStringLiteral("CODIGO")).toString())) {
            // One blank cell for each field, then only RAZAO and TOTAL are filled, so an item line
            // sits under its supplier's name and amount.
            QStringList l(d.campos.size());
            l[cRazao] = QStringLiteral("   ") + quantidade(itens.Valor(k, QStringLiteral("QTD"))) + QStringLiteral(" x ") +
                        texto(itens.Valor(k, QStringLiteral("DESCRICAO"))) + QStringLiteral(" (CFOP ") +
                        texto(itens.Valor(k, QStringLiteral("CFOP"))) + QLatin1Char(')');
            l[cTotal] = moeda(itens.Valor(k, QStringLiteral("VL_ITEM")));
            d.linhas << l;
        }
    }
    // Counts the purchases, not the printed lines: 3 purchases with 4 items each print 15 lines
    // and still count 3.
    r->linhasFinais << QStringLiteral("Compras: %1").arg(c.linhas.size());
    r->DefinirConjunto(QStringLiteral("RelHist_ComprasD"), d);
    r->conjuntoPrincipal = QStringLiteral("RelHist_ComprasD");
    return r;
}

void TFrmParametros::GerarRelatorio()
{
    // The button stays disabled while the report is built and shown, and is enabled again on every
    // path below, including a refused or failed report.
    btnImprimir->setEnabled(false);
    std::unique_ptr<TRelatorioPintado> r = MontarRelatorio();
    if (r) {
        // Stays true until rows have been counted. The count comes after the first part is read,
        // because a detailed sales report starts with no rows even when documents exist.
        bool vazio = true;
        try {
            // A report read in parts: its first part tells whether there is anything.
            if (r->LinhasLidas() == 0) r->LerParte();
            vazio = r->LinhasLidas() == 0;
        } catch (const EFiscException& e) {
            TDialogo::Erro(windowTitle(), e.Message());
            // Dropping the report skips both branches below, so a failed read isn't followed by
            // the message that nothing was found.
            r.reset();
        }
        if (r && vazio)
            TDialogo::Avisar(windowTitle(), u("Nenhum registro encontrado para os parâmetros informados."));
        else if (r)
            // One page drawn at a time: a year of sales shows its first page at once.
            r->VisualizarPaginas(this);
    }
    btnImprimir->setEnabled(true);
    // Back from the preview: the defaults of an activation again.
    FormActivate();
}
