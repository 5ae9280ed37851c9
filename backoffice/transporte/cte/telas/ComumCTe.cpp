/*
 * Builds the widgets and runs the actions that two CT-e list windows have in common, so each list
 * supplies only its own rows and connections. The correction-letter panel keeps the code of the
 * open CT-e in m_cte. Adding and sending act on that code, and zero means no CT-e is open.
 * Reading, storing and sending letters is left to the TCartasCTe object passed in by the list; the
 * panel only shows the result. Exceptions from these actions end in FalhaCTe, which logs and shows
 * them, so a failed step leaves the window usable.
 */
#include "backoffice/transporte/cte/telas/ComumCTe.h"

#include "backoffice/comum/telas/ComponentesTela.h"
#include "backoffice/comum/telas/RelatorioPintado.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/TelaRegistrada.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace transporte {

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QDateEdit* data(const char* nome, const QDate& d, QWidget* pai)
{
    auto* e = new QDateEdit(d, pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    e->setCalendarPopup(true);
    return e;
}

// Two decimals with a comma and no thousands separator: an amount of 1234.5 is printed as 1234,50.
QString dinheiro(const Currency& c)
{
    return c.toString(2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The returned pointers own nothing: the box belongs to pai and the inner widgets belong to the
// box, so they die with the window. The button is not connected here; the calling list has to do
// that.
TFiltroPeriodoCTe CriarFiltroPeriodoCTe(QWidget* pai, const QDate& de, const QDate& ate)
{
    TFiltroPeriodoCTe f;
    f.grupo = new QGroupBox(QStringLiteral("F12 Filtro"), pai);
    f.grupo->setObjectName(QStringLiteral("grpFiltro"));
    auto* l = new QHBoxLayout(f.grupo);
    f.edtDataIni = data("edtDataIni", de, f.grupo);
    f.edtDataFim = data("edtDataFim", ate, f.grupo);
    f.btnFiltrarPeriodo = BotaoTela("btnFiltrarPeriodo", u("Filtrar Período"), f.grupo);
    l->addWidget(new QLabel(QStringLiteral("De"), f.grupo));
    l->addWidget(f.edtDataIni);
    l->addWidget(new QLabel(u("Até"), f.grupo));
    l->addWidget(f.edtDataFim);
    l->addWidget(f.btnFiltrarPeriodo);
    l->addStretch(1);
    return f;
}

// The user has already been told when this returns null, so a caller just stops without a second
// message.
TdmCTe* ModuloCTe()
{
    if (!dmCTe) TDialogo::Erro(QStringLiteral("Erro"), u("O módulo do CT-e não foi iniciado."));
    return dmCTe;
}

// The text of what() is read as UTF-8, so messages with accents must be thrown in that encoding to
// appear correctly in the log and the box.
void FalhaCTe(const std::exception& e, const QString& onde)
{
    const QString m = QString::fromUtf8(e.what());
    TLog::Erro(QStringLiteral("CTe"), onde, m);
    TDialogo::Erro(QStringLiteral("Erro"), m);
}

// --- Correction letters ------------------------------------------------------------------------

TPainelCartaCTe::TPainelCartaCTe(TDados& dados, TCartasCTe& cartas, QWidget* pai)
    : QGroupBox(u("Carta de Correção"), pai), m_dados(dados), m_cartas(cartas)
{
    setObjectName(QStringLiteral("pnlCarta"));
    auto* lc = new QGridLayout(this);
    // Four columns, filled by position in mostrar(); a new column needs a new header here and a
    // new cell there.
    DBGridCarta = new QTableWidget(0, 4, this);
    DBGridCarta->setObjectName(QStringLiteral("DBGridCarta"));
    DBGridCarta->setHorizontalHeaderLabels({QStringLiteral("Seq."), QStringLiteral("Grupo"), QStringLiteral("Campo"), QStringLiteral("Valor")});
    DBGridCarta->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    DBGridCarta->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lc->addWidget(DBGridCarta, 0, 0, 1, 7);
    edtGrupo = new QLineEdit(this);
    edtGrupo->setObjectName(QStringLiteral("edtGrupo"));
    edtCampo = new QLineEdit(this);
    edtCampo->setObjectName(QStringLiteral("edtCampo"));
    edtValor = new QLineEdit(this);
    edtValor->setObjectName(QStringLiteral("edtValor"));
    lc->addWidget(new QLabel(QStringLiteral("Grupo"), this), 1, 0);
    lc->addWidget(edtGrupo, 1, 1);
    lc->addWidget(new QLabel(QStringLiteral("Campo"), this), 1, 2);
    lc->addWidget(edtCampo, 1, 3);
    lc->addWidget(new QLabel(QStringLiteral("Valor"), this), 1, 4);
    lc->addWidget(edtValor, 1, 5, 1, 2);
    btnAdicionarCarta = BotaoTela("btnAdicionarCarta", QStringLiteral("Adicionar"), this);
    btnEnviarCarta = BotaoTela("btnEnviarCarta", QStringLiteral("Enviar"), this);
    btnFecharCarta = BotaoTela("btnFecharCarta", QStringLiteral("Fechar"), this);
    lc->addWidget(btnAdicionarCarta, 2, 4);
    lc->addWidget(btnEnviarCarta, 2, 5);
    lc->addWidget(btnFecharCarta, 2, 6);
    // Starts hidden, with m_cte at zero, until Abrir names a CT-e.
    hide();
    connect(btnAdicionarCarta, &QPushButton::clicked, this, [this] { btnAdicionarCartaClick(); });
    connect(btnEnviarCarta, &QPushButton::clicked, this, [this] { btnEnviarCartaClick(); });
    connect(btnFecharCarta, &QPushButton::clicked, this, [this] { btnFecharCartaClick(); });
}

// The code is stored before mostrar() runs, because mostrar() takes the CT-e from m_cte and not
// from a parameter.
void TPainelCartaCTe::Abrir(int codigo, const QString& chave)
{
    m_cte = codigo;
    setTitle(u("Carta de Correção - CT-e ") + chave);
    show();
    mostrar();
    edtGrupo->setFocus();
}

// Reads the letters again from the source each time instead of adding to the grid. If the reading
// fails, the list stays empty and the grid is cleared, so letters of a previously opened CT-e are
// not left under the new title.
void TPainelCartaCTe::mostrar()
{
    std::vector<TCartaCTe> cartas;
    try {
        cartas = m_cartas.Cartas(m_cte);
    } catch (const std::exception& e) {
        FalhaCTe(e, QStringLiteral("cartas de correcao"));
    }
    DBGridCarta->setRowCount(int(cartas.size()));
    for (int i = 0; i < int(cartas.size()); ++i) {
        const TCartaCTe& c = cartas[size_t(i)];
        const QString celulas[] = {QString::number(c.sequencia), c.grupo, c.campo, c.valor};
        for (int k = 0; k < 4; ++k) DBGridCarta->setItem(i, k, new QTableWidgetItem(celulas[k]));
    }
}

void TPainelCartaCTe::btnAdicionarCartaClick()
{
    // Zero means the panel was closed, so there is no CT-e to attach a correction to.
    if (!m_cte) return;
    if (edtGrupo->text().trimmed().isEmpty() || edtCampo->text().trimmed().isEmpty() || edtValor->text().trimmed().isEmpty()) {
        TDialogo::Avisar(u("Atenção"), u("Informe o grupo, o campo e o valor da correção."));
        return;
    }
    try {
        // The boxes are cleared only after NovaCarta returns. If it throws, the typed group, field
        // and value stay in place for another try.
        m_cartas.NovaCarta(m_cte, edtGrupo->text(), edtCampo->text(), edtValor->text());
        edtGrupo->clear();
        edtCampo->clear();
        edtValor->clear();
    } catch (const std::exception& e) {
        FalhaCTe(e, QStringLiteral("nova carta de correcao"));
    }
    mostrar();
}

// Sending and printing have separate try blocks: an error while making the page is reported as a
// printing failure and does not undo or hide the registration that came before it.
void TPainelCartaCTe::btnEnviarCartaClick()
{
    // The module is asked for only when a CT-e is open; otherwise a click with no CT-e would show
    // the message about the module not being started.
    TdmCTe* dm = m_cte ? ModuloCTe() : nullptr;
    if (!dm) return;
    btnEnviarCarta->setEnabled(false);
    bool registrada = false;
    try {
        registrada = m_cartas.EnviarCarta(m_cte, *dm);
    } catch (const std::exception& e) {
        FalhaCTe(e, QStringLiteral("envio da carta de correcao"));
    }
    if (registrada) {
        TDialogo::Informar(QStringLiteral("CTe"), u("Carta de correção registrada com sucesso!"));
        // The event's page; the letter stays registered when the printer fails.
        try {
            // The row is read after the sending, and its XML goes to the page together with the
            // event just registered. If no row is found, an empty XML is passed.
            const auto l = LerLinhaEventoCTe(m_dados, m_cte);
            // Assigned only when ImprimirEvento returns, so after a printing failure this still
            // holds the result of an earlier letter.
            UltimoPDFEvento = ImprimirEvento(*dm, m_cartas.UltimoEvento(), l ? l->xml : QString(), true);
        } catch (const std::exception& e) {
            FalhaCTe(e, QStringLiteral("impressao da carta de correcao"));
        }
    }
    btnEnviarCarta->setEnabled(true);
}

// Resetting the code turns adding and sending into no-ops until Abrir is called again.
void TPainelCartaCTe::btnFecharCartaClick()
{
    hide();
    m_cte = 0;
}

// --- E-mail and report -------------------------------------------------------------------------

void AbrirEmailCTe(TDados& dados, int codigo, QWidget* pai)
{
    // An empty optional means there is nothing to send, and the window is not opened.
    const std::optional<TEmailCTe> e = EmailDoCTe(dados, codigo);
    if (!e) return;
    // The e-mail window is reached through its registered name and gets its data as a map. The
    // keys are plain text that the compiler does not check, so renaming one here needs the same
    // change where it is read.
    AbrirTelaRegistrada(QStringLiteral("TFrmEmail"), QStringLiteral("E-mail"),
                        QVariantMap{{QStringLiteral("vNumero"), e->codigo},
                                    {QStringLiteral("vNome"), e->nome},
                                    {QStringLiteral("vTipo"), QStringLiteral("CTE")},
                                    {QStringLiteral("vTituloAnexo"), QString()},
                                    {QStringLiteral("eNotaFiscal"), false},
                                    {QStringLiteral("eCTe"), true},
                                    {QStringLiteral("AnexaArquivo"), false},
                                    {QStringLiteral("chave"), e->chave},
                                    {QStringLiteral("xml"), e->xml},
                                    {QStringLiteral("para"), QString()},
                                    {QStringLiteral("assunto"), e->assunto},
                                    {QStringLiteral("mensagem"), e->mensagem},
                                    {QStringLiteral("anexos"), QStringList{e->chave}}},
                        pai);
}

// Only builds the report; the caller previews it. The final total is summed from the same rows
// that are printed, so the two agree whatever filter the list applied.
std::unique_ptr<TRelatorioPintado> RelatorioListaCTe(TDados& dados, const QString& nome, const QDate& de, const QDate& ate,
                                                     const QVector<TLinhaRelatorioCTe>& linhas)
{
    auto r = std::make_unique<TRelatorioPintado>(dados, nome);
    TConjuntoRelatorio lista;
    lista.campos = QStringList{QStringLiteral("NUMERO"),    QStringLiteral("DATA"),  QStringLiteral("CHAVE"),
                               QStringLiteral("PROTOCOLO"), QStringLiteral("TOTAL"), QStringLiteral("VIRTUAL_SITUACAO")};
    Currency total;
    for (const TLinhaRelatorioCTe& l : linhas) {
        // The values go by position and must follow the order of campos above. The printed columns
        // further down pick their field by name, which is why the status can be printed before the
        // total although it is stored after it.
        lista.linhas << QStringList{QString::number(l.numero), l.data.toString(QStringLiteral("dd/MM/yyyy")), l.chave, l.protocolo,
                                    dinheiro(l.total), l.situacao};
        total += l.total;
    }
    r->DefinirConjunto(QStringLiteral("frxDBDataset1"), lista);
    r->DefinirEmpresa();
    r->DefinirVariavel(QStringLiteral("PERIODO"), u("Período: ") + de.toString(QStringLiteral("dd/MM/yyyy")) + u(" a ") +
                                                      ate.toString(QStringLiteral("dd/MM/yyyy")));
    r->titulo = u("RELATÓRIO DE CT-e");
    r->conjuntoPrincipal = QStringLiteral("frxDBDataset1");
    r->paisagem = true;
    r->colunas = {{QStringLiteral("NUMERO"), u("Nº CTE"), 20, true},
                  {QStringLiteral("DATA"), u("EMISSÃO"), 100},
                  {QStringLiteral("CHAVE"), QStringLiteral("CHAVE"), 180},
                  {QStringLiteral("PROTOCOLO"), QStringLiteral("PROTOCOLO"), 560},
                  {QStringLiteral("VIRTUAL_SITUACAO"), u("SITUAÇÃO"), 700},
                  {QStringLiteral("TOTAL"), QStringLiteral("TOTAL"), 820, true}};
    r->variaveisNoCabecalho = {QStringLiteral("PERIODO")};
    r->linhasFinais = {QStringLiteral("Total --> ") + dinheiro(total)};
    return r;
}

// The report is created inside the try, so errors in gathering the rows reach falha as well as
// errors in the preview. The temporary unique_ptr keeps the report alive until Visualizar returns.
void VisualizarRelatorioCTe(QPushButton* botao, const std::function<std::unique_ptr<TRelatorioPintado>()>& relatorio,
                            const std::function<void(const std::exception&)>& falha, QWidget* pai)
{
    botao->setEnabled(false);
    try {
        relatorio()->Visualizar(pai);
    } catch (const std::exception& e) {
        falha(e);
    }
    botao->setEnabled(true);
}

} // namespace transporte
