#include "backoffice/nfe/telas/FrmDfe.h"

#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/RegistroTelas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QTableWidget* novaGrade(const QString& nome, QWidget* pai)
{
    auto* g = new QTableWidget(0, 4, pai);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Chave"), QStringLiteral("Dt.Emissão"),
                                  QStringLiteral("Total")});
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->verticalHeader()->hide();
    return g;
}

void preencher(QTableWidget* g, const QVector<TDocumentoEmitido>& linhas)
{
    g->setRowCount(0);
    g->setRowCount(linhas.size());
    for (int i = 0; i < linhas.size(); ++i) {
        const TDocumentoEmitido& d = linhas[i];
        g->setItem(i, 0, new QTableWidgetItem(QString::number(d.Numero)));
        g->setItem(i, 1, new QTableWidgetItem(d.Chave));
        g->setItem(i, 2, new QTableWidgetItem(d.DataEmissao.toString(QStringLiteral("dd/MM/yyyy"))));
        auto* t = new QTableWidgetItem(TDocumentosEmitidos::Formatar(d.Total));
        t->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(i, 3, t);
    }
    if (!linhas.isEmpty()) g->setCurrentCell(0, 0);
}

} // namespace

void TFrmdfe::Registrar()
{
    TRegistroTelas::Registrar(QStringLiteral("TFrmdfe"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        static QPointer<TFrmdfe> unica;
        if (unica) return unica.data();
        if (!Dados) return nullptr;
        unica = new TFrmdfe(*Dados, parent);
        return unica.data();
    });
}

TFrmdfe::TFrmdfe(TDados& dados, QWidget* parent) : QWidget(parent), m_dados(dados), m_documentos(dados)
{
    setObjectName(QStringLiteral("Frmdfe"));
    setWindowTitle(QStringLiteral("Ruzavo Fiscal -  Consulta Documentos Fiscais Emitidos"));
    auto* v = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Período de"), this));
    MaskInicio = new QLineEdit(this);
    MaskInicio->setObjectName(QStringLiteral("MaskInicio"));
    MaskInicio->setInputMask(QStringLiteral("99/99/9999;_"));
    MaskInicio->setMaximumWidth(110);
    topo->addWidget(MaskInicio);
    topo->addWidget(new QLabel(QStringLiteral("até"), this));
    MaskFim = new QLineEdit(this);
    MaskFim->setObjectName(QStringLiteral("MaskFim"));
    MaskFim->setInputMask(QStringLiteral("99/99/9999;_"));
    MaskFim->setMaximumWidth(110);
    topo->addWidget(MaskFim);
    btnFiltrar = new QPushButton(QStringLiteral("Filtrar Período"), this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    topo->addWidget(btnFiltrar);
    topo->addStretch();
    v->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    gridNFCe = novaGrade(QStringLiteral("gridNFCe"), PageControl1);
    gridNFe = novaGrade(QStringLiteral("gridNFe"), PageControl1);
    PageControl1->addTab(gridNFCe, QStringLiteral("NFC-e"));
    PageControl1->addTab(gridNFe, QStringLiteral("NF-e"));
    v->addWidget(PageControl1, 1);

    auto* rodape = new QHBoxLayout;
    auto total = [&](const QString& titulo, const QString& nome) {
        rodape->addWidget(new QLabel(titulo, this));
        auto* l = new QLabel(QStringLiteral("0,00"), this);
        l->setObjectName(nome);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        rodape->addWidget(l);
        rodape->addSpacing(24);
        return l;
    };
    lblTotalNFCe = total(QStringLiteral("Total NFC-e :"), QStringLiteral("lblTotalNFCe"));
    lblTotalNFe = total(QStringLiteral("Total NF-e :"), QStringLiteral("lblTotalNFe"));
    lblTotalGeral = total(QStringLiteral("Total Geral :"), QStringLiteral("lblTotalGeral"));
    rodape->addStretch();
    cxSair = new QPushButton(QStringLiteral("Fechar"), this);
    cxSair->setObjectName(QStringLiteral("cxSair"));
    rodape->addWidget(cxSair);
    v->addLayout(rodape);

    connect(btnFiltrar, &QPushButton::clicked, this, [this] { btnFiltrarClick(); });
    connect(cxSair, &QPushButton::clicked, this, [this] { cxSairClick(); });
    FormCreate();
}

void TFrmdfe::FormCreate()
{
    MaskInicio->setText(TDocumentosEmitidos::InicioPadrao().toString(QStringLiteral("dd/MM/yyyy")));
    MaskFim->setText(TDocumentosEmitidos::FimPadrao().toString(QStringLiteral("dd/MM/yyyy")));
}

void TFrmdfe::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFrmdfe::FormShow()
{
    btnFiltrarClick();
}

void TFrmdfe::btnFiltrarClick()
{
    const QDate de = TDocumentosEmitidos::LerData(MaskInicio->text());
    const QDate ate = TDocumentosEmitidos::LerData(MaskFim->text());
    if (!de.isValid() || !ate.isValid()) {
        TDialogo::Avisar(QStringLiteral("Atenção"), QStringLiteral("Data inválida!"));
        return;
    }
    TDocumentosDoPeriodo r;
    try {
        r = m_documentos.Filtrar(de, ate);
    } catch (const std::exception& e) {
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    preencher(gridNFCe, r.NFCe);
    preencher(gridNFe, r.NFe);
    lblTotalNFCe->setText(TDocumentosEmitidos::Formatar(r.TotalNFCe));
    lblTotalNFe->setText(TDocumentosEmitidos::Formatar(r.TotalNFe));
    lblTotalGeral->setText(TDocumentosEmitidos::Formatar(r.TotalGeral()));
}

void TFrmdfe::cxSairClick()
{
    close();
}
