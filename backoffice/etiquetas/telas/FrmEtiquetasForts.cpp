/*
 * Prints the base class's list as standard labels, by size and number of columns, or sends it as a
 * Zebra stream to a serial port. The two ways are separate: btnImprimirClick goes through
 * Documento and the report destination, while btnZebraClick builds its stream from the list and
 * the company name and uses neither size, columns nor preview. This screen turns on the base's
 * removal column, whose click handler is connected here.
 */
#include "backoffice/etiquetas/telas/FrmEtiquetasForts.h"

#include "backoffice/etiquetas/LinguagemEtiqueta.h"
#include "backoffice/etiquetas/telas/ComponentesEtiquetas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "fiscal/print/relatorio/RLDestino.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>

using etiquetas_telas::u;

TfrmEtiquetasForts::TfrmEtiquetasForts(TDados& dados, QWidget* parent)
    : TfrmEtiquetasBase(dados, QStringLiteral("frmEtiquetasForts"), u("Impressão Etiqueta Padrão"),
                        {u("Código EAN"), u("Código Reduzido"), u("Descrição")}, true, parent)
{
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Tamanho/Tipo"), this));
    cbTamanho = new QComboBox(this);
    cbTamanho->setObjectName(QStringLiteral("cbTamanho"));
    // The size may be typed as well as picked, so the rest of the code works with the text of the
    // box and not with an index.
    cbTamanho->setEditable(true);
    cbTamanho->addItems(TGeradorEtiquetas::TamanhosPadrao());
    cbTamanho->setCurrentText(QStringLiteral("25x40"));
    h->addWidget(cbTamanho);
    h->addWidget(new QLabel(QStringLiteral("Colunas"), this));
    edtColunas = new QSpinBox(this);
    edtColunas->setObjectName(QStringLiteral("edtColunas"));
    // One or two columns are the only values GerarPadrao receives from this screen.
    edtColunas->setRange(1, 2);
    edtColunas->setValue(2);
    edtColunas->setToolTip(QStringLiteral("1 Coluna = Gondola"));
    h->addWidget(edtColunas);
    chkVisualizar = new QCheckBox(u("Visualizar Impressão"), this);
    chkVisualizar->setObjectName(QStringLiteral("chkVisualizar"));
    h->addWidget(chkVisualizar);
    h->addWidget(new QLabel(QStringLiteral("Porta Serial"), this));
    cbPortaSerial = new QComboBox(this);
    cbPortaSerial->setObjectName(QStringLiteral("cbPortaSerial"));
    cbPortaSerial->setEditable(true);
    cbPortaSerial->addItems(TFiscETQ::PortasOferecidas());
    h->addWidget(cbPortaSerial, 1);
    m_corpo->addLayout(h);
    btnZebra = new QPushButton(QStringLiteral("Zebra Serial"), this);
    btnZebra->setObjectName(QStringLiteral("btnZebra"));
    btnZebra->setAutoDefault(false);
    // Places the button between btnImprimir and btnLimpar, after the base's stretch at 0.
    m_botoes->insertWidget(2, btnZebra);

    connect(btnZebra, &QPushButton::clicked, this, [this] { btnZebraClick(); });
    // The gondola size brings the columns down to 1. Other sizes don't touch them, so going from
    // it to "25x40" keeps 1 until the user changes it.
    connect(cbTamanho, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (t == u("25x40 Gondola")) edtColunas->setValue(1);
    });
    // The first column removes its row after the question.
    connect(gridEtiquetas, &QTableWidget::cellClicked, this, [this](int l, int c) {
        // Column 0 is the "X" that MostrarLista writes; clicks on the data columns do nothing
        // here.
        if (c != 0) return;
        if (!TDialogo::Confirmar(u("Confirmação"), QStringLiteral("Tem certeza que Excluir Item ?"))) return;
        // The clicked row is the list index, and the redraw right after keeps it so for the next
        // click.
        Lista().Remover(l);
        MostrarLista();
    });
}

void TfrmEtiquetasForts::showEvent(QShowEvent* e)
{
    TfrmEtiquetasBase::showEvent(e);
    // Later show events stop here, so the queue is taken once in the life of the screen.
    if (m_mostrado) return;
    m_mostrado = true;
    FDados.vForm = this;
    Lista().TomarFila(TFilaEtiquetas::DoPrograma());
    MostrarLista();
}

TRLDocumento TfrmEtiquetasForts::Documento(const QString& validade) const
{
    // `validade` reaches the generator with every size; btnImprimirClick fills it only for the lot
    // label and passes it empty otherwise.
    return TGeradorEtiquetas::GerarPadrao(cbTamanho->currentText(), edtColunas->value(), Lista().Linhas(), m_loja,
                                          validade);
}

void TfrmEtiquetasForts::btnImprimirClick()
{
    if (Lista().Vazia()) return;
    try {
        QString validade;
        // Compared with the trimmed text, since the box is editable: " 25x45 Lote " typed by hand
        // also asks for the date, but another spelling or case does not.
        if (cbTamanho->currentText().trimmed() == u("25x45 Lote")) {
            const auto r =
                ServicoDialogo::Atual().PedirTexto(QStringLiteral("Validade"), QStringLiteral("Informe a Data Validade do Lote:"),
                                                   QString(), {}, {});
            // Cancelling this prompt does not cancel the print: the labels go out with an empty
            // date.
            validade = r.value_or(QString()).trimmed();
        }
        // Built once and used for either the preview or the print, so both show the same pages.
        // With no pages it ends quietly, without opening the preview or starting a print job.
        const TRLDocumento doc = Documento(validade);
        if (doc.QuantidadePaginas() == 0) return;
        // Only the preview title is set; no printer is named, as this screen has no printer box.
        TRLOpcoesImpressao o;
        o.TituloVisualizacao = windowTitle();
        if (chkVisualizar->isChecked())
            TRLDestino::Atual().Visualizar(doc, o, nullptr);
        else
            TRLDestino::Atual().Imprimir(doc, o);
    } catch (const std::exception& e) {
        Falha(e);
    }
}

bool TfrmEtiquetasForts::btnZebraClick()
{
    // Building the stream and sending it are in one block, so a failure in either is logged, shown
    // with its own text and returned as false. The message of success below appears only when
    // Enviar came back without an exception.
    try {
        TLinguagemEtiqueta::Enviar(cbPortaSerial->currentText(),
                                   TLinguagemEtiqueta::StreamZebra(Lista().Linhas(), m_loja.fantasia));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Etiquetas"), QStringLiteral("Zebra Serial"), QString::fromUtf8(e.what()));
        TDialogo::Erro(windowTitle(), QString::fromUtf8(e.what()));
        return false;
    }
    TDialogo::Informar(u("Informação"), QStringLiteral("Etiquetas Geradas!"));
    return true;
}
