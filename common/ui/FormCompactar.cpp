/*
 * Shows the state of a database, asks for confirmation, runs the compaction and reports how it
 * ended. Reavaliar fills FPre, and that assessment decides whether the start button is enabled and
 * is then handed to TManutencaoBanco::Compactar by IrClick. The work runs inside the click
 * handler, with Registrar pumping events between messages, so FRodando is the flag that keeps a
 * second run, a reassessment or a close out until it ends. FConcluido then bars another run after
 * a success. CompactarBanco is the entry point that ties the screen to the program's own
 * connections and exit.
 */
#include "common/ui/FormCompactar.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/Dialogo.h"
#include "common/ui/FrmExecute.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QTime>
#include <QVBoxLayout>

namespace {
const QColor kVerde(0x50, 0xAF, 0x4C);
const QColor kVermelho(0xD6, 0x30, 0x3B);
const QColor kLaranja(0xE8, 0x7C, 0x1A);

QString IntroducaoPadrao()
{
    return QStringLiteral(
               "Compactar o banco é uma manutenção de rotina: o sistema faz uma cópia de segurança e reconstrói o "
               "arquivo a partir dela.") +
           QStringLiteral("\r\n\r\n") +
           QStringLiteral(
               "Serve para recuperar espaço, reorganizar os índices e zerar o contador de alterações de estrutura "
               "que o Firebird mantém por tabela — e este último é o único motivo pelo qual uma atualização pode "
               "passar a falhar sempre no mesmo ponto.");
}
} // namespace

// Builds the header, body and button bar from top to bottom, and only stores the two callbacks:
// fecharConexoes goes to the compaction in IrClick, and terminar runs after a success.
TFormCompactar::TFormCompactar(QWidget* parent, const FbParametros& banco, const QString& texto,
                               std::function<void()> fecharConexoes, std::function<void()> terminar)
    : QDialog(parent), m_banco(banco), m_fechar(std::move(fecharConexoes)), m_terminar(std::move(terminar))
{
    setWindowTitle(QStringLiteral("Compactar o banco de dados"));
    QFont fonte(QStringLiteral("Segoe UI"));
    fonte.setPointSize(9);
    setFont(fonte);
    resize(800, 680);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);

    auto* cabecalho = new QWidget(this);
    cabecalho->setFixedHeight(58);
    cabecalho->setAutoFillBackground(true);
    cabecalho->setStyleSheet(QStringLiteral("background:#2C5AA0;color:white"));
    auto* ch = new QVBoxLayout(cabecalho);
    auto* titulo = new QLabel(QStringLiteral("Compactar o banco de dados"), cabecalho);
    QFont ft = titulo->font();
    ft.setPointSize(13);
    ft.setBold(true);
    titulo->setFont(ft);
    ch->addWidget(titulo);
    ch->addWidget(new QLabel(
        QStringLiteral("Manutenção — faça com a loja fechada e o sistema fora do ar nos outros terminais"), cabecalho));
    raiz->addWidget(cabecalho);

    FCorpo = new QWidget(this);
    auto* corpo = new QVBoxLayout(FCorpo);
    corpo->setContentsMargins(20, 20, 20, 0);
    auto* intro = new QPlainTextEdit(FCorpo);
    intro->setReadOnly(true);
    intro->setFrameStyle(QFrame::NoFrame);
    intro->setFixedHeight(150);
    // A text made only of spaces counts as blank and brings up the default introduction; otherwise
    // the caller's text is shown untrimmed.
    intro->setPlainText(texto.trimmed().isEmpty() ? IntroducaoPadrao() : texto);
    corpo->addWidget(intro);
    auto* legenda = new QLabel(QStringLiteral("SITUAÇÃO DESTE BANCO"), FCorpo);
    legenda->setStyleSheet(QStringLiteral("font-weight:bold;color:gray"));
    corpo->addWidget(legenda);
    FSituacao = new QWidget(FCorpo);
    FSituacao->setFixedHeight(210);
    // The selector names the object, so the border rule applies to this panel and is not picked up
    // by the labels that Linha creates inside it.
    FSituacao->setStyleSheet(QStringLiteral("QWidget#situacao{border:1px solid #c0c0c0}"));
    FSituacao->setObjectName(QStringLiteral("situacao"));
    m_grade = new QGridLayout(FSituacao);
    corpo->addWidget(FSituacao);
    FLog = new QPlainTextEdit(FCorpo);
    FLog->setReadOnly(true);
    FLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    FLog->setFont(QFont(QStringLiteral("Consolas"), 9));
    corpo->addWidget(FLog, 1);
    raiz->addWidget(FCorpo, 1);

    auto* rodape = new QWidget(this);
    rodape->setFixedHeight(58);
    auto* rh = new QHBoxLayout(rodape);
    FBtnIr = new QPushButton(QStringLiteral("Compactar agora"), rodape);
    FBtnRever = new QPushButton(QStringLiteral("F5 · Verificar de novo"), rodape);
    FBtnSair = new QPushButton(QStringLiteral("ESC · Fechar"), rodape);
    for (QPushButton* b : {FBtnIr, FBtnRever}) b->setFixedSize(170, 36);
    FBtnSair->setFixedSize(130, 36);
    rh->addWidget(FBtnIr);
    rh->addWidget(FBtnRever);
    rh->addStretch();
    rh->addWidget(FBtnSair);
    raiz->addWidget(rodape);
    connect(FBtnIr, &QPushButton::clicked, this, [this] { IrClick(); });
    connect(FBtnRever, &QPushButton::clicked, this, [this] { Reavaliar(); });
    connect(FBtnSair, &QPushButton::clicked, this, [this] { close(); });
    // Has to come last: the assessment writes into m_grade and changes the state of FBtnIr, so
    // both must exist by now.
    Reavaliar();
}

// Adds one caption and value row to the panel and keeps the same row as plain text for
// LinhasDaSituacao. "Tamanho" with a value of X is stored as "Tamanho: X", while an empty caption
// stores the value alone.
void TFormCompactar::Linha(const QString& legendaTxt, const QString& valor, const QColor& cor)
{
    // QGridLayout does not lower rowCount when items are taken out, so after a reassessment the
    // new rows go below the emptied ones. The newest row is still rowCount() - 1, which Reavaliar
    // relies on.
    const int linha = m_grade->rowCount();
    auto* legenda = new QLabel(legendaTxt, FSituacao);
    legenda->setStyleSheet(QStringLiteral("color:gray"));
    auto* v = new QLabel(valor, FSituacao);
    v->setToolTip(valor);
    // The default argument QColor() is invalid and leaves the value in the normal style; kVerde,
    // for instance, gives bold text in #50af4c.
    if (cor.isValid()) v->setStyleSheet(QStringLiteral("font-weight:bold;color:%1").arg(cor.name()));
    m_grade->addWidget(legenda, linha, 0);
    m_grade->addWidget(v, linha, 1);
    m_linhas << (legendaTxt.isEmpty() ? valor : legendaTxt + QStringLiteral(": ") + valor);
}

// Rebuilds the whole panel from a fresh assessment. It does nothing during a compaction, so the
// assessment that the run started from stays in place.
void TFormCompactar::Reavaliar()
{
    if (FRodando) return;
    // takeAt hands over the layout item but leaves the label as a child of the panel, so both are
    // deleted; otherwise old labels would stay on screen under the new ones.
    while (QLayoutItem* it = m_grade->takeAt(0)) {
        delete it->widget();
        delete it;
    }
    m_linhas.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FPre = TManutencaoBanco::Avaliar(m_banco, TDados::Getcomputer());
    } catch (const FbErro& e) {
        // Override cursors are stacked, so this path needs its own restore to match the one set
        // before the assessment.
        QApplication::restoreOverrideCursor();
        // Starting from an empty TPreVoo drops the figures of an earlier assessment, so that only
        // the error remains as the impediment.
        FPre = TPreVoo();
        FPre.Impedimento = e.Texto();
        Linha(QString(), e.Texto(), kVermelho);
        AtualizaBotoes();
        return;
    }
    QApplication::restoreOverrideCursor();
    Linha(QStringLiteral("Arquivo do banco"), FPre.Caminho);
    if (FPre.Local)
        Linha(QStringLiteral("Servidor"), QStringLiteral("este computador"), kVerde);
    else
        Linha(QStringLiteral("Servidor"), FPre.Servidor.isEmpty() ? QStringLiteral("local") : FPre.Servidor, kVermelho);
    Linha(QStringLiteral("Tamanho"), TManutencaoBanco::Tamanho(FPre.TamanhoMB));
    Linha(QStringLiteral("Livre no disco"), TManutencaoBanco::Tamanho(FPre.LivreMB));
    if (FPre.Conexoes > 0)
        Linha(QStringLiteral("Outros terminais"),
              QStringLiteral("%1 conectado(s): %2").arg(FPre.Conexoes).arg(FPre.QuemMais), kVermelho);
    else
        Linha(QStringLiteral("Outros terminais"), QStringLiteral("nenhum — o banco está livre"), kVerde);
    // The estimate drives two warnings with the same threshold: 9 minutes gives a plain row, while
    // 10 gives an orange row plus the advice to reserve the time.
    const int minutos = TManutencaoBanco::Minutos(FPre.TamanhoMB);
    Linha(QStringLiteral("Tempo estimado"), QStringLiteral("cerca de %1 minuto(s)").arg(minutos),
          minutos >= 10 ? kLaranja : QColor());
    if (minutos > 9)
        Linha(QString(), QStringLiteral("reserve o tempo - faça fora do horário de atendimento"), kLaranja);
    if (!FPre.Pode()) {
        Linha(QString(), FPre.Impedimento, kVermelho);
        // Reaches the value label that Linha has just added, in column 1 of the last row. The cast
        // holds as long as Linha puts a QLabel there, and no other row may be added between the
        // two calls.
        static_cast<QLabel*>(m_grade->itemAtPosition(m_grade->rowCount() - 1, 1)->widget())->setWordWrap(true);
    }
    AtualizaBotoes();
}

void TFormCompactar::AtualizaBotoes()
{
    // Needs a favourable assessment, no run in progress and no earlier success, so F5 after a
    // success cannot enable the button again.
    FBtnIr->setEnabled(FPre.Pode() && !FRodando && !FConcluido);
}

// Adds a time-stamped line, scrolls to it and pumps events so that the window repaints while the
// compaction holds the GUI thread. Pumping also delivers clicks and keys, which is why the
// handlers test FRodando.
void TFormCompactar::Registrar(const QString& texto)
{
    FLog->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("  ") + texto);
    FLog->verticalScrollBar()->setValue(FLog->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
}

QString TFormCompactar::TextoDoLog() const
{
    return FLog->toPlainText();
}
QStringList TFormCompactar::LinhasDaSituacao() const
{
    return m_linhas;
}

void TFormCompactar::IrClick()
{
    // Repeats the conditions of the button because this method is public and can be called without
    // a click.
    if (!FPre.Pode() || FRodando || FConcluido) return;
    const QString tamanho = TManutencaoBanco::Tamanho(FPre.TamanhoMB);
    const int minutos = TManutencaoBanco::Minutos(FPre.TamanhoMB);
    if (!TDialogo::Confirmar(
            QStringLiteral("Compactar o banco"),
            QStringLiteral("O sistema vai gerar uma cópia de segurança do banco (%1) e reconstruí-lo. Deve "
                           "levar cerca de %2 minuto(s).")
                .arg(tamanho)
                .arg(minutos),
            {QStringLiteral("O banco atual NÃO é apagado: ele fica guardado ao lado, renomeado."),
             QStringLiteral("A cópia de segurança (.fbk) fica na subpasta backup."),
             QStringLiteral("Nada é trocado antes de o banco reconstruído ser aberto e conferido."),
             QStringLiteral("Ao terminar, o sistema fecha e você abre de novo.")},
            QStringLiteral("Não desligue o computador nem feche o sistema durante a operação."),
            QStringLiteral("Compactar agora"), QStringLiteral("Agora não")))
        return;
    // Set before the first log message can pump events. The buttons are disabled as well, since
    // FBtnSair and the others would otherwise still accept clicks.
    FRodando = true;
    FBtnIr->setEnabled(false);
    FBtnRever->setEnabled(false);
    FBtnSair->setEnabled(false);
    FLog->clear();
    TLog::Passo(QStringLiteral("Banco"), QStringLiteral("compactacao iniciada pelo operador"), FPre.Caminho);
    QString anterior, erro;
    bool ok = false;
    try {
        TManutencaoBanco::Ambiente amb;
        amb.fecharConexoes = m_fechar;
        amb.computador = TDados::Getcomputer();
        ok = TManutencaoBanco::Compactar(
            m_banco, FPre, [this](const QString& t) { Registrar(t); }, anterior, erro, amb);
    } catch (const std::exception& e) {
        // An exception leaves ok false, so it follows the same failure path as a compaction that
        // returns false with its reason in erro.
        erro = QString::fromUtf8(e.what());
    }
    // Must be cleared before the close() in the success branch, because closeEvent refuses to
    // close while it is set.
    FRodando = false;
    FBtnRever->setEnabled(true);
    FBtnSair->setEnabled(true);
    if (ok) {
        FConcluido = true;
        Registrar(QStringLiteral("Concluído."));
        TDialogo::Informar(
            QStringLiteral("Banco compactado"),
            QStringLiteral("O banco foi reconstruído e já está no lugar. O sistema vai fechar agora — abra de "
                           "novo para continuar."),
            {QStringLiteral("O banco anterior ficou guardado em:"), anterior, QString(),
             QStringLiteral("Pode apagá-lo depois de alguns dias de uso normal, se precisar do espaço.")},
            QStringLiteral("A atualização que estava falhando vai ser aplicada na próxima abertura."));
        // The screen closes first and the program is ended afterwards; terminar is optional, so an
        // empty function just leaves the screen closed.
        close();
        if (m_terminar) m_terminar();
        return;
    }
    Registrar(QStringLiteral("FALHOU: ") + erro);
    TDialogo::Erro(QStringLiteral("Não foi possível compactar"), erro);
    // After a failure the old assessment no longer counts. The button stays disabled until
    // Reavaliar runs again, by F5 or its button, and finds the database fit.
    FBtnIr->setEnabled(false);
}

void TFormCompactar::keyPressEvent(QKeyEvent* e)
{
    // Swallows every key during a run, Esc included, which QDialog would otherwise turn into a
    // reject.
    if (FRodando) return;
    if (e->key() == Qt::Key_F5) {
        Reavaliar();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Covers the window's own close button, which stays available during a run even though FBtnSair is
// disabled.
void TFormCompactar::closeEvent(QCloseEvent* e)
{
    if (FRodando) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void FecharConexoesDoPrograma()
{
    if (!Dados) return;
    const QString central = Dados->Conexao().databaseName();
    for (const QString& nome : QSqlDatabase::connectionNames()) {
        // The false argument stops Qt from opening a closed connection just because it is looked
        // up. A connection that belongs to another thread comes back invalid and is skipped by the
        // next test.
        QSqlDatabase db = QSqlDatabase::database(nome, false);
        // The names are compared as exact text, so connections to other databases stay open.
        if (db.isValid() && db.isOpen() && db.databaseName() == central) db.close();
    }
}

void CompactarBanco(const QString& texto)
{
    FbParametros banco;
    // Without the connection parameters there is nothing to assess, so the error is shown and the
    // screen is not opened.
    try {
        banco = TfrmExecute::ParametrosCentrais();
    } catch (const std::exception& e) {
        TDialogo::Erro(QStringLiteral("Não foi possível compactar"), QString::fromUtf8(e.what()));
        return;
    }
    // The dialog lives on the stack for the length of exec(). Its second callback quits the
    // application and is reached only after a successful compaction.
    TFormCompactar f(
        QApplication::activeWindow(), banco, texto, [] { FecharConexoesDoPrograma(); },
        [] { QCoreApplication::quit(); });
    f.exec();
}
