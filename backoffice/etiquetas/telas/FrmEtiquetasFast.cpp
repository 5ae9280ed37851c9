/*
 * Prints, previews or saves as PDF the list kept by the base class, on the page layout chosen in
 * cbModeloEtq. The three ways out build their pages through Documento at the moment of the click,
 * so they follow the current list and layout. The choices are read from the position file at the
 * first show and written back by AntesDeSair when the user asks to leave.
 */
#include "backoffice/etiquetas/telas/FrmEtiquetasFast.h"

#include "backoffice/etiquetas/telas/ComponentesEtiquetas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/ui/ServicoJanelas.h"
#include "fiscal/print/relatorio/RLDestino.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QShowEvent>

using etiquetas_telas::u;

TfrmEtiquetasFast::TfrmEtiquetasFast(TDados& dados, QWidget* parent)
    : TfrmEtiquetasBase(dados, QStringLiteral("frmEtiquetasFast"), u("Impressão Etiquetas PDF"),
                        {u("Código de Barras"), u("Código"), u("Descrição")}, false, parent),
      m_arquivoPosicao(TPosicaoEtiquetas::Arquivo(dados))
{
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Modelo"), this));
    cbModeloEtq = new QComboBox(this);
    cbModeloEtq->setObjectName(QStringLiteral("cbModeloEtq"));
    // The index in this box is the layout number: it goes to TGeradorEtiquetas::Gerar, is compared
    // with kModeloColecao and is stored in the position file. The names must keep the generator's
    // order.
    cbModeloEtq->addItems(TGeradorEtiquetas::NomesModelos());
    h->addWidget(cbModeloEtq, 1);
    h->addWidget(new QLabel(QStringLiteral("Impressoras"), this));
    cbImpressoras = new QComboBox(this);
    cbImpressoras->setObjectName(QStringLiteral("cbImpressoras"));
    cbImpressoras->addItems(ServicoJanelas::Atual().Impressoras());
    h->addWidget(cbImpressoras, 1);
    chkVisualizar = new QCheckBox(u("Visualizar Impressão"), this);
    chkVisualizar->setObjectName(QStringLiteral("chkVisualizar"));
    h->addWidget(chkVisualizar);
    m_corpo->addLayout(h);
    btnPdf = new QPushButton(QStringLiteral("Salvar PDF"), this);
    btnPdf->setObjectName(QStringLiteral("btnPdf"));
    // Push buttons in a dialog are auto-default in Qt; switched off, Enter does not open the save
    // dialog by accident.
    btnPdf->setAutoDefault(false);
    // Position 2 is between btnImprimir and btnLimpar, as the base puts a stretch at 0.
    m_botoes->insertWidget(2, btnPdf);
    connect(btnPdf, &QPushButton::clicked, this, [this] { btnPdfClick(); });
}

void TfrmEtiquetasFast::showEvent(QShowEvent* e)
{
    TfrmEtiquetasBase::showEvent(e);
    // A dialog can receive more than one show event. Without this flag a later one would put the
    // stored choices over what the user has set since. Reading at the first show also means that a
    // path given by DefinirArquivoPosicao before it is the one used.
    if (m_mostrado) return;
    m_mostrado = true;
    FDados.vForm = this;
    const TPosicaoEtiquetas p = TPosicaoEtiquetas::Ler(m_arquivoPosicao);
    // A stored index counts only if the box still has that entry: printer 3 with two printers
    // installed leaves the box as it is.
    if (p.modelo >= 0 && p.modelo < cbModeloEtq->count()) cbModeloEtq->setCurrentIndex(p.modelo);
    if (p.impressora >= 0 && p.impressora < cbImpressoras->count()) cbImpressoras->setCurrentIndex(p.impressora);
    // Corrects an invalid type itself; it also empties the search box and searches again.
    DefinirTipoBusca(p.tipoBusca);
    chkVisualizar->setChecked(p.visualizar);
    // The spin box limits the value to its range of 1 to 9999, so a stored 0 shows as 1.
    edtQtdeEtq->setValue(p.quantidade);
    // The labels the product screens queued are printed here.
    if (Lista().TomarFila(TFilaEtiquetas::DoPrograma()) > 0) MostrarLista();
}

QString TfrmEtiquetasFast::Colecao()
{
    // The prompt appears only when the company setting asks for it and the collection layout is
    // selected at the time of adding. Changing the layout later does not ask for labels already in
    // the list. A cancelled prompt adds the label with no collection.
    if (!m_loja.pedirColecao || cbModeloEtq->currentIndex() != TGeradorEtiquetas::kModeloColecao) return {};
    const auto r = ServicoDialogo::Atual().PedirTexto(u("Coleção"), u("Digite a coleção para sair na Etiqueta."),
                                                      QString(), {}, {});
    return r ? r->trimmed() : QString();
}

TRLDocumento TfrmEtiquetasFast::Documento(bool previa) const
{
    // An empty box has index -1, which is taken as layout 0.
    return TGeradorEtiquetas::Gerar(std::max(0, cbModeloEtq->currentIndex()), Lista().Linhas(), m_loja, previa);
}

void TfrmEtiquetasFast::btnImprimirClick()
{
    if (Lista().Vazia()) return;
    try {
        TRLOpcoesImpressao o;
        o.TituloVisualizacao = windowTitle();
        // The preview leaves here, so it neither uses the printer chosen nor writes the log entry
        // below. The layout name becomes the title in the PDF filter's information.
        if (chkVisualizar->isChecked()) {
            TRLFiltroPDF filtro;
            filtro.Info.Titulo = cbModeloEtq->currentText();
            TRLDestino::Atual().Visualizar(Documento(true), o, &filtro);
            return;
        }
        o.Impressora = cbImpressoras->currentText();
        TRLDestino::Atual().Imprimir(Documento(false), o);
        // Reached only when Imprimir has not thrown. The last arg takes both texts in one call, so
        // a percent sign in a layout name is not read as a marker.
        TLog::Info(QStringLiteral("Etiquetas"), u("etiquetas impressas"),
                   QStringLiteral("%1 em %2 (%3)").arg(Lista().Linhas().size()).arg(cbModeloEtq->currentText(), o.Impressora));
    } catch (const std::exception& e) {
        Falha(e);
    }
}

bool TfrmEtiquetasFast::btnPdfClick()
{
    if (Lista().Vazia()) return false;
    // The suggested name is the layout name without spaces: "A 4 x 2" would give "A4x2.pdf". An
    // empty answer means the dialog was cancelled.
    const QString arquivo = ServicoJanelas::Atual().EscolherArquivoParaSalvar(
        this, QStringLiteral("Salvar PDF"), QStringLiteral("PDF (*.pdf)"),
        cbModeloEtq->currentText().remove(QLatin1Char(' ')) + QStringLiteral(".pdf"));
    if (arquivo.isEmpty()) return false;
    try {
        TGeradorEtiquetas::SalvarPdf(Documento(false), arquivo, cbModeloEtq->currentText());
        return true;
    } catch (const std::exception& e) {
        Falha(e);
        return false;
    }
}

void TfrmEtiquetasFast::AntesDeSair()
{
    TPosicaoEtiquetas p;
    p.modelo = cbModeloEtq->currentIndex();
    // With no printer in the box the index is -1 and 0 is stored. The layout index is stored as it
    // is, since showEvent refuses a negative one.
    p.impressora = std::max(0, cbImpressoras->currentIndex());
    p.tipoBusca = TipoBusca();
    p.visualizar = chkVisualizar->isChecked();
    p.quantidade = edtQtdeEtq->value();
    // A file that can't be written only leaves a warning in the log; it does not hold up the exit.
    if (!p.Gravar(m_arquivoPosicao))
        TLog::Aviso(QStringLiteral("Etiquetas"), QStringLiteral("Position.ini nao gravado"), m_arquivoPosicao);
}
