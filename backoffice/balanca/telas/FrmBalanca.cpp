/*
 * Lets the user choose a folder and options, then runs the scale load or its diagnosis in the same
 * thread. Both generate buttons end in gerar, which validates the model when asked, prepares the
 * folder, locks the action buttons and hands the work to a TCargaBalanca made for that run.
 * Progress comes back through a callback, and failures are caught here and shown as messages.
 * Registrar makes the window available by name to the screen registry.
 */
#include "backoffice/balanca/telas/FrmBalanca.h"

#include "backoffice/balanca/CargaBalanca.h"
#include "common/base/Ambiente.h"
#include "common/base/IniFile.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/relatorios/RelatorioHtml.h"
#include "common/ui/RegistroTelas.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

const QString kTitulo = QString::fromUtf8("Configurações de Balança");

// Returns the same pointer with its concrete type, so a widget can be created, named and stored in
// its field in one expression.
template <class T>
T* nomeado(T* w, const char* nome)
{
    w->setObjectName(QLatin1String(nome));
    return w;
}

} // namespace

QString TfrmBalanca::PastaPadrao(TDados& dados)
{
    // [Balanca] Pasta= of "Banco.ini" beside the program; unset, a "Toledo" folder in the program's
    // data folder (the user's data folder when the program's cannot be written).
    const QString base = dados.PastaExe().isEmpty() ? QCoreApplication::applicationDirPath() : dados.PastaExe();
    // The window reads this setting but doesn't write it: a folder picked on screen lasts until
    // the window closes.
    const TIniFile ini(QDir(base).filePath(QStringLiteral("Banco.ini")));
    const QString p = ini.ReadString(QStringLiteral("Balanca"), QStringLiteral("Pasta")).trimmed();
    return p.isEmpty() ? QDir::toNativeSeparators(PastaDadosGravavel(base, QStringLiteral("Toledo"))) : p;
}

TfrmBalanca::TfrmBalanca(TDados& dados, QWidget* parent) : QDialog(parent), FDados(dados)
{
    setObjectName(QStringLiteral("frmBalanca"));
    setWindowTitle(kTitulo);
    resize(640, 360);
    // Widgets are created without a parent; the layouts installed on the dialog give them one, so
    // the dialog destroys them and the public pointers must not outlive it.
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(u("Atualizar Balanças"));
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt"));
    v->addWidget(titulo);
    auto* g = new QGridLayout;
    edtPasta = nomeado(new QLineEdit(PastaPadrao(dados)), "edtPasta");
    btnPasta = nomeado(new QPushButton(QStringLiteral("...")), "btnPasta");
    cbModelo = nomeado(new QComboBox, "cbModelo");
    cbModelo->addItems(TCargaBalanca::Modelos());
    // Selects the model by its text rather than by a fixed index, so the list can be reordered
    // without changing the default.
    for (int i = 0; i < cbModelo->count(); ++i)
        if (cbModelo->itemText(i).contains(QLatin1String("ToledoMGV7"))) cbModelo->setCurrentIndex(i);
    chkNutricional = nomeado(new QCheckBox(u("Gerar Informações Nutricionais")), "chkNutricional");
    g->addWidget(new QLabel(u("Pasta")), 0, 0);
    g->addWidget(edtPasta, 0, 1);
    g->addWidget(btnPasta, 0, 2);
    g->addWidget(new QLabel(u("Modelo")), 1, 0);
    g->addWidget(cbModelo, 1, 1);
    g->addWidget(chkNutricional, 2, 1);
    v->addLayout(g);
    auto* b = new QHBoxLayout;
    btnGerarArquivo = nomeado(new QPushButton(u("Gerar Arquivo")), "btnGerarArquivo");
    btnGerarToledo = nomeado(new QPushButton(u("Gerar Padrao Toledo")), "btnGerarToledo");
    btnDiagnostico = nomeado(new QPushButton(u("Diagnóstico")), "btnDiagnostico");
    for (QPushButton* x : {btnGerarArquivo, btnGerarToledo, btnDiagnostico}) b->addWidget(x);
    v->addLayout(b);
    lblStatus = nomeado(new QLabel(u("Status")), "lblStatus");
    pbProgresso = nomeado(new QProgressBar, "pbProgresso");
    v->addWidget(lblStatus);
    v->addWidget(pbProgresso);
    auto* nota = new QLabel(u("* Entram na carga os produtos com o campo \"Cód. Balança\" preenchido no cadastro (aba "
                              "Balança). Clique em \"Diagnóstico\" para ver quem entra e quem fica de fora."));
    nota->setWordWrap(true);
    v->addWidget(nota);
    v->addStretch();

    connect(btnPasta, &QPushButton::clicked, this, [this] {
        const QString p = QFileDialog::getExistingDirectory(
            this, u("Selecione o diretório onde serão gerados os arquivos:"), edtPasta->text());
        // A cancelled dialog returns an empty string, and the folder already typed is kept.
        if (!p.isEmpty()) edtPasta->setText(QDir::toNativeSeparators(p));
    });
    connect(btnGerarArquivo, &QPushButton::clicked, this, [this] { btnGerarArquivoClick(); });
    connect(btnGerarToledo, &QPushButton::clicked, this, [this] { btnGerarToledoClick(); });
    connect(btnDiagnostico, &QPushButton::clicked, this, [this] { btnDiagnosticoClick(); });
}

// The three actions are locked together, since each of them starts work over the same data and the
// same progress display.
void TfrmBalanca::habilitar(bool sim)
{
    for (QPushButton* x : {btnGerarArquivo, btnGerarToledo, btnDiagnostico}) x->setEnabled(sim);
}

// With `componente` true the chosen model must be one that can be generated; with false the combo
// box is ignored. The model isn't passed on, so both buttons produce the same files for the same
// folder and nutrition choice.
void TfrmBalanca::gerar(bool componente)
{
    if (componente) {
        const QString recusa = TCargaBalanca::ModeloNaoSuportado(cbModelo->currentText());
        if (!recusa.isEmpty()) {
            TDialogo::Avisar(kTitulo, recusa);
            return;
        }
    }
    QString erro;
    const QString pasta = TCargaBalanca::PrepararPasta(edtPasta->text(), erro);
    // The early returns come before habilitar(false), so a refusal leaves the buttons enabled.
    if (!erro.isEmpty()) {
        TDialogo::Avisar(kTitulo, erro);
        return;
    }
    // Shows the folder really used, after trimming and removal of trailing separators.
    edtPasta->setText(pasta);
    habilitar(false);
    try {
        // Made anew for each run, so the company's current scale prefix is read each time.
        TCargaBalanca carga(FDados, FDados.idEmpresa);
        const auto r = carga.GerarToledo(pasta, chkNutricional->isChecked(), TAmbiente::Atual().Agora().date(),
                                         [this](int atual, int total) {
                                             // The maximum goes first because QProgressBar ignores
                                             // a value outside its range: with the default maximum
                                             // of 100, product 101 of 250 would not be shown. With
                                             // no products the callback isn't called and the bar
                                             // stays as it was.
                                             pbProgresso->setMaximum(total);
                                             pbProgresso->setValue(atual);
                                         });
        lblStatus->setText(QDir::toNativeSeparators(r.arquivoItens));
        TDialogo::Informar(kTitulo, r.Resumo());
        if (!r.arquivoNutricional.isEmpty())
            TDialogo::Informar(kTitulo, u("Arquivo nutricional gerado em: ") +
                                            QDir::toNativeSeparators(r.arquivoNutricional));
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
    // Placed after the catch so that the buttons come back after a success and after a reported
    // failure alike.
    habilitar(true);
}

void TfrmBalanca::btnGerarArquivoClick()
{
    gerar(true);
}

void TfrmBalanca::btnGerarToledoClick()
{
    gerar(false);
}

void TfrmBalanca::btnDiagnosticoClick()
{
    habilitar(false);
    try {
        TRelatorioHtml r(FDados, u("Diagnóstico da Carga de Balança"),
                         u("Produtos marcados como pesados e/ou com Cód. Balança preenchido"));
        // Takes the date from the same clock as gerar, so both judge a promotion by the same day.
        TCargaBalanca(FDados, FDados.idEmpresa).MontarDiagnostico(r, TAmbiente::Atual().Agora().date());
        // The count is valid only after MontarDiagnostico has run the query; with no rows a
        // message replaces an empty report.
        if (r.QtdLinhas() == 0)
            TDialogo::Informar(kTitulo,
                               u("Nenhum produto marcado como Pesado nem com Cód. Balança preenchido no cadastro."));
        else
            r.Abrir();
    } catch (const std::exception& e) {
        TDialogo::Erro(kTitulo, QString::fromUtf8(e.what()));
    }
    habilitar(true);
}

void TfrmBalanca::Registrar()
{
    // The global `Dados` is tested when the screen is opened, not when it is registered, so
    // registration may come before the database is ready. Without it no window is made and nullptr
    // is returned.
    TRegistroTelas::Registrar(QStringLiteral("TfrmBalanca"), [](QWidget* parent, const TItemMenu&) -> QWidget* {
        return Dados ? new TfrmBalanca(*Dados, parent) : nullptr;
    });
}
