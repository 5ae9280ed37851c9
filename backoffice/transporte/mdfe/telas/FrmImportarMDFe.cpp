#include "backoffice/transporte/mdfe/telas/FrmImportarMDFe.h"

#include "backoffice/comum/telas/TeclasTela.h"
#include "backoffice/transporte/mdfe/EdicaoMDFe.h"
#include "backoffice/transporte/mdfe/ImportacaoMDFe.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transporte {

TfrmImportarMDFe::TfrmImportarMDFe(TEdicaoMDFe& edicao, QWidget* parent) : QDialog(parent), m_edicao(edicao)
{
    setObjectName(QStringLiteral("frmImportarMDFe"));
    setWindowTitle(QStringLiteral("MDFe - Importar"));
    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    cbTipo = new QComboBox(this);
    cbTipo->setObjectName(QStringLiteral("cbTipo"));
    cbTipo->addItems({QStringLiteral("CTE"), QStringLiteral("NFE")});
    cbTipo->setCurrentText(QStringLiteral("NFE"));
    chkLerXml = new QCheckBox(QStringLiteral("Ler XML"), this);
    chkLerXml->setObjectName(QStringLiteral("chkLerXml"));
    lblEmpresa = new QLabel(QStringLiteral("Empresa"), this);
    cbEmpresa = new QComboBox(this);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    for (const auto& [c, n] : edicao.Empresas()) cbEmpresa->addItem(n, c);
    cbEmpresa->setCurrentIndex(qMax(0, cbEmpresa->findData(edicao.Campo(QStringLiteral("FK_EMPRESA")).toInt())));
    lblNumero = new QLabel(QString::fromUtf8("Número"), this);
    edtNumero = new QLineEdit(this);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtCaminho = new QLineEdit(this);
    edtCaminho->setObjectName(QStringLiteral("edtCaminho"));
    btnArquivo = new QPushButton(QStringLiteral("..."), this);
    btnArquivo->setObjectName(QStringLiteral("btnArquivo"));
    g->addWidget(new QLabel(QStringLiteral("Tipo"), this), 0, 0);
    g->addWidget(cbTipo, 0, 1);
    g->addWidget(chkLerXml, 0, 2);
    g->addWidget(lblEmpresa, 1, 0);
    g->addWidget(cbEmpresa, 1, 1, 1, 2);
    g->addWidget(edtCaminho, 1, 1);
    g->addWidget(btnArquivo, 1, 2);
    g->addWidget(lblNumero, 2, 0);
    g->addWidget(edtNumero, 2, 1);
    raiz->addLayout(g);
    auto* h = new QHBoxLayout;
    btnImportar = new QPushButton(QStringLiteral("F2 Importar"), this);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnSair = new QPushButton(QStringLiteral("Esc Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    for (QPushButton* b : {btnImportar, btnSair, btnArquivo}) b->setAutoDefault(false);
    h->addStretch();
    h->addWidget(btnImportar);
    h->addWidget(btnSair);
    raiz->addLayout(h);
    connect(chkLerXml, &QCheckBox::toggled, this, [this] { alternar(); });
    connect(cbTipo, &QComboBox::currentTextChanged, this, [this] { alternar(); });
    connect(btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnArquivo, &QPushButton::clicked, this, [this] { btnArquivoClick(); });
    m_teclas = new TTeclasTela(this);
    m_teclas->Ao(Qt::Key_F2, [this] {
        if (btnImportar->isEnabled()) btnImportar->click();
    });
    alternar();
}

void TfrmImportarMDFe::alternar()
{
    const bool xml = chkLerXml->isChecked();
    edtCaminho->setVisible(xml);
    btnArquivo->setVisible(xml);
    cbEmpresa->setVisible(!xml);
    edtNumero->setVisible(!xml);
    lblNumero->setVisible(!xml);
    lblEmpresa->setText(xml ? QStringLiteral("Caminho") : QStringLiteral("Empresa"));
}

void TfrmImportarMDFe::btnArquivoClick()
{
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Arquivo XML"), QString(),
                                                   QStringLiteral("XML (*.xml);;Todos (*.*)"));
    if (!f.isEmpty()) edtCaminho->setText(f);
}

void TfrmImportarMDFe::btnImportarClick()
{
    btnImportar->setEnabled(false);
    TImportacaoMDFe imp(m_edicao);
    try {
        m_importou = chkLerXml->isChecked()
                         ? imp.ImportarXml(cbTipo->currentText(), edtCaminho->text().trimmed())
                         : imp.ImportarLinha(cbTipo->currentText(), edtNumero->text().trimmed().toInt(),
                                             cbEmpresa->currentData().toInt());
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("MDFe - Importar"), QString::fromUtf8(e.what()));
    }
    accept();
}

} // namespace transporte
