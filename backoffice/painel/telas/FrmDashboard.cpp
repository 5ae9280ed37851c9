/*
 * Builds the dashboard tab and fills it from one calculation over the two dates picked. The
 * constructor creates the cards, sets the dates to the current month and runs the first
 * calculation itself. A calculation stores its result, then writes it into labels that are found
 * by object name and hands the hourly slices to the chart. The chart has one drawing routine that
 * takes a painter and a rectangle, so the screen and the print preview share it.
 */
#include "backoffice/painel/telas/FrmDashboard.h"

#include "backoffice/painel/Cards.h"
#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtMath>

namespace painel {

TGraficoHorario::TGraficoHorario(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("GraficoAtendimentoPorHorario"));
    setMinimumSize(360, 300);
}

void TGraficoHorario::Definir(const QVector<QPair<QString, int>>& fatias)
{
    m_fatias = fatias;
    // Only schedules a repaint; the new slices are drawn when Qt next delivers a paint event.
    update();
}

// Works from the given rectangle and not from the widget's size, which lets the printer pass its
// own page. The painter's state is saved first and restored on both ways out, so the caller gets
// its font, pen and brush back.
void TGraficoHorario::Desenhar(QPainter& p, const QRect& r) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QFont titulo = p.font();
    titulo.setBold(true);
    p.setFont(titulo);
    const QRect linhaTitulo(r.left(), r.top(), r.width(), 24);
    p.drawText(linhaTitulo, Qt::AlignCenter, QStringLiteral("Grafico Atendimento Por Horario"));
    int total = 0;
    for (const auto& f : m_fatias) total += f.second;
    // Leaves room for the title above and a margin around: a 360 x 300 area gives min(360, 266) -
    // 20 = 246 for the side, starting at x 57 and y 30. The floor of 10 keeps the side positive in
    // a tiny area.
    const int lado = std::max(10, std::min(r.width(), r.height() - 34) - 20);
    const QRect pizza(r.left() + (r.width() - lado) / 2, r.top() + 30, lado, lado);
    // No slices, or slices that add up to nothing: an empty grey circle is drawn, and the division
    // by the total below is never reached.
    if (total <= 0) {
        p.setPen(Qt::gray);
        p.drawEllipse(pizza);
        p.restore();
        return;
    }
    static const QColor cores[] = {QColor(44, 90, 160),  QColor(80, 175, 76),  QColor(232, 124, 26),
                                   QColor(214, 48, 59),  QColor(141, 87, 176), QColor(43, 134, 215),
                                   QColor(230, 126, 34), QColor(131, 131, 131)};
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock, so 90 * 16
    // starts the first slice at the top.
    int inicio = 90 * 16;
    QFont normal = p.font();
    normal.setBold(false);
    p.setFont(normal);
    for (int i = 0; i < m_fatias.size(); ++i) {
        // The last slice takes whatever is left of the circle, so rounding leaves no gap or
        // overlap. Seven equal slices round to 823 each; six of them make 4938 and the last gets
        // 822 of the 5760.
        const int angulo = i + 1 == m_fatias.size() ? (90 * 16 + 360 * 16) - inicio
                                                    : qRound(360.0 * 16.0 * m_fatias[i].second / total);
        // The colours repeat after the eighth slice; the ninth takes the first one again.
        p.setBrush(cores[i % (sizeof(cores) / sizeof(cores[0]))]);
        p.setPen(Qt::white);
        p.drawPie(pizza, inicio, angulo);
        // The middle of the slice in radians, where the label goes. A single slice runs from 90 to
        // 450 degrees, so its middle is 270 and the label sits straight below the centre.
        const double meio = (inicio + angulo / 2.0) / 16.0 * M_PI / 180.0;
        const QPointF c = QRectF(pizza).center();
        // 0.35 of the side is 70% of the radius. The sine is subtracted because y grows downwards
        // on the screen while the angles grow anticlockwise.
        const QPointF ponto(c.x() + std::cos(meio) * lado * 0.35, c.y() - std::sin(meio) * lado * 0.35);
        p.setPen(Qt::white);
        p.drawText(QRectF(ponto.x() - 30, ponto.y() - 10, 60, 20), Qt::AlignCenter,
                   m_fatias[i].first + QStringLiteral("h (") + QString::number(m_fatias[i].second) + QLatin1Char(')'));
        inicio += angulo;
    }
    p.restore();
}

void TGraficoHorario::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Desenhar(p, rect());
}

} // namespace painel

namespace {
QPushButton* botao(const char* nome, const QString& texto, QWidget* pai)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Inside a dialog, auto-default would let the Enter key press the button.
    b->setAutoDefault(false);
    return b;
}
QString Data(const QDate& d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

Tfrmdashboard::Tfrmdashboard(TDados& dados, QWidget* parent) : QWidget(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmdashboard"));
    setWindowTitle(QString::fromUtf8("Ticket Médio c/ Horários"));
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(QStringLiteral("Periodo"), this);
    auto* gp = new QHBoxLayout(grupo);
    dtInicio = new QDateEdit(grupo);
    dtInicio->setObjectName(QStringLiteral("dtInicio"));
    dtFim = new QDateEdit(grupo);
    dtFim->setObjectName(QStringLiteral("dtFim"));
    for (QDateEdit* d : {dtInicio, dtFim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        gp->addWidget(d);
    }
    btnCalcular = botao("btnCalcular", QStringLiteral("Calcular"), grupo);
    gp->addWidget(btnCalcular);
    gp->addStretch();
    btnImprimir = botao("btnImprimir", QString::fromUtf8("Imprimir Gráfico"), grupo);
    btnSair = botao("btnSair", QStringLiteral("Sair"), grupo);
    gp->addWidget(btnImprimir);
    gp->addWidget(btnSair);
    raiz->addWidget(grupo);

    auto* corpo = new QHBoxLayout;
    auto* cards = new QGridLayout;
    const struct
    {
        const char* nome;
        const char* titulo;
    } nomes[] = {{"ComprasAtual", "Compras Mês Atual"}, {"ComprasAnterior", "Compras Mês Anterior"},
                 {"VendasAtual", "Vendas Mês Atual"},   {"VendasAnterior", "Vendas Mês Anterior"},
                 {"Atendimentos", "Atendimentos"},      {"TicketMedio", "Ticket Médio"}};
    int i = 0;
    for (const auto& n : nomes) {
        // Two cards to a row: the fifth (i = 4) lands in row 2, column 0. The six cards take rows
        // 0 to 2, which is why the chart goes into row 3 across both columns.
        cards->addWidget(Cartao(QString::fromLatin1(n.nome), QString::fromUtf8(n.titulo), true), i / 2, i % 2);
        ++i;
    }
    Grafico = new painel::TGraficoHorario(this);
    cards->addWidget(Grafico, 3, 0, 1, 2);
    corpo->addLayout(cards, 3);
    auto* lado = new QVBoxLayout;
    for (const char* n : {"Faturamento", "Ctas Pagas", "Pagar em Aberto", "Pagar Atrasadas"}) {
        QString nome = QString::fromLatin1(n);
        // The object name is the caption without its spaces, so "Pagar em Aberto" becomes
        // "PagaremAberto" with a small e. btnCalcularClick has to use exactly that spelling, as
        // the lookup is case-sensitive.
        nome.remove(QLatin1Char(' '));
        lado->addWidget(Cartao(nome, QString::fromLatin1(n), false));
    }
    lado->addStretch();
    corpo->addLayout(lado, 1);
    raiz->addLayout(corpo);

    connect(btnCalcular, &QPushButton::clicked, this, &Tfrmdashboard::btnCalcularClick);
    connect(btnImprimir, &QPushButton::clicked, this, &Tfrmdashboard::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &Tfrmdashboard::btnSairClick);

    const painel::TPeriodo mes = painel::MesDe(TAmbiente::Atual().Agora().date());
    dtInicio->setDate(mes.inicio);
    dtFim->setDate(mes.fim);
    // The dates must be set before this call, since the calculation reads them from the two
    // editors.
    btnCalcularClick();
}

// The three object names (card, periodo and valor plus the given name) are the only link to the
// labels afterwards; no pointers are kept. Side panels are made without a period label, so Periodo
// returns null for them.
QWidget* Tfrmdashboard::Cartao(const QString& nome, const QString& titulo, bool comPeriodo)
{
    auto* f = new QFrame(this);
    f->setObjectName(QStringLiteral("card") + nome);
    f->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(f);
    auto* t = new QLabel(titulo, f);
    QFont negrito = t->font();
    negrito.setBold(true);
    t->setFont(negrito);
    v->addWidget(t);
    if (comPeriodo) {
        auto* periodo = new QLabel(f);
        periodo->setObjectName(QStringLiteral("periodo") + nome);
        v->addWidget(periodo);
    }
    auto* valor = new QLabel(f);
    valor->setObjectName(QStringLiteral("valor") + nome);
    QFont grande = valor->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    valor->setFont(grande);
    v->addWidget(valor);
    return f;
}

QLabel* Tfrmdashboard::Valor(const QString& nome) const
{
    return findChild<QLabel*>(QStringLiteral("valor") + nome);
}

QLabel* Tfrmdashboard::Periodo(const QString& nome) const
{
    return findChild<QLabel*>(QStringLiteral("periodo") + nome);
}

// A name without a matching label is skipped silently, so a misspelt name shows up as a card that
// stays blank.
void Tfrmdashboard::Mostrar(const QString& nome, const QString& valor, const painel::TPeriodo* periodo)
{
    if (QLabel* l = Valor(nome)) l->setText(valor);
    if (periodo)
        if (QLabel* l = Periodo(nome)) l->setText(Data(periodo->inicio) + QStringLiteral(" a ") + Data(periodo->fim));
}

void Tfrmdashboard::btnCalcularClick()
{
    try {
        const QVariant codigo = FDados.Empresa(QStringLiteral("CODIGO"));
        // Falls back to idEmpresa when the company record gives no code.
        const int empresa = codigo.isValid() && !codigo.isNull() ? codigo.toInt() : FDados.idEmpresa;
        painel::TDashboard d(FDados, empresa, TAmbiente::Atual().Agora().date());
        // FResultado is assigned only after every query has succeeded. On an error the earlier
        // result, labels and chart stay as they were, although the editors already show the new
        // dates.
        FResultado = d.Calcular({dtInicio->date(), dtFim->date()});
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Dashboard"), QStringLiteral("calcular"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    const painel::TResultadoDashboard& r = FResultado;
    Mostrar(QStringLiteral("ComprasAtual"), QString::number(r.comprasAtual), &r.atual);
    Mostrar(QStringLiteral("ComprasAnterior"), QString::number(r.comprasAnterior), &r.anterior);
    Mostrar(QStringLiteral("VendasAtual"), painel::Dinheiro(r.vendasAtual), &r.atual);
    Mostrar(QStringLiteral("VendasAnterior"), painel::Dinheiro(r.vendasAnterior), &r.anterior);
    Mostrar(QStringLiteral("Atendimentos"), QString::number(r.atendimentos), &r.atual);
    Mostrar(QStringLiteral("TicketMedio"), painel::Dinheiro(r.ticketMedio), &r.atual);
    // The same amount as the sales card of the period, repeated in the side column without its
    // dates.
    Mostrar(QStringLiteral("Faturamento"), painel::Dinheiro(r.vendasAtual));
    Mostrar(QStringLiteral("CtasPagas"), painel::Dinheiro(r.ctasPagas));
    Mostrar(QStringLiteral("PagaremAberto"), painel::Dinheiro(r.pagarEmAberto));
    Mostrar(QStringLiteral("PagarAtrasadas"), painel::Dinheiro(r.pagarAtrasadas));
    Grafico->Definir(r.porHora);
}

void Tfrmdashboard::btnImprimirClick()
{
    QPrinter impressora(QPrinter::HighResolution);
    QPrintPreviewDialog previa(&impressora, this);
    // The preview asks for the page through this signal and may ask again, for instance after the
    // paper or orientation changes, so the chart is drawn anew each time from the slices it holds
    // at that moment.
    connect(&previa, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) {
        QPainter pintor(p);
        Grafico->Desenhar(pintor, pintor.viewport());
    });
    ServicoJanelas::Atual().Exibir(previa);
}

void Tfrmdashboard::btnSairClick()
{
    close();
}
