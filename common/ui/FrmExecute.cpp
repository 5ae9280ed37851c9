#include "common/ui/FrmExecute.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/db/Firebird.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <cmath>

bool TfrmExecute::FModoDiagnostico = false;
namespace {
TAcompanhamentoMigracao* acompanhamento()
{
    return TServico<TAcompanhamentoMigracao>::Buscar();
}
} // namespace

bool TfrmExecute::TemObservador()
{
    return acompanhamento() != nullptr;
}

FbParametros TfrmExecute::ParametrosDe(const ConfigBanco& cfg)
{
    FbParametros p;
    p.host = cfg.servidor.trimmed();
    p.porta = cfg.porta.trimmed().toInt();
    if (p.porta == 3050) p.porta = 0;
    p.arquivo = cfg.caminho;
    if (!cfg.usuario.isEmpty()) p.usuario = cfg.usuario;
    p.senha = cfg.senha;
    return p;
}

FbParametros TfrmExecute::ParametrosCentrais()
{
    if (!Dados) throw EArgumentoInvalido("modulo de dados nao criado");
    return ParametrosDe(Dados->Config());
}

// ---------------------------------------------------------------------------------------------

bool TfrmExecute::EmDiaNaConexaoCentral()
{
    if (!Dados || !Dados->EstaConectado()) return false;
    const QString digesto = TMigrador::DigestoEmbutido();
    if (digesto.isEmpty()) return false;
    QStringList linha;
    // Right after the start, the mark came with the start's read of the settings.
    if (Dados->TomarMarcaDaPartida(&linha)) return TMigrador::MarcaConfere(linha, digesto);
    QSqlQuery q(Dados->Conexao());
    if (!q.prepare(TMigrador::SqlMarca())) return false;
    q.addBindValue(TMigrador::IdMarca());
    q.addBindValue(TMigrador::IdEsquemaBase());
    if (!q.exec() || !q.next()) return false;
    for (int i = 0; i < 4; ++i) linha << q.value(i).toString();
    return TMigrador::MarcaConfere(linha, digesto);
}

TfrmExecute::TfrmExecute(QWidget* parent) : QDialog(parent)
{
    // Nothing to do on a database marked up to date by a clean run of this script: one query on
    // the program's own connection, no window.
    if (EmDiaNaConexaoCentral()) return;
    Construir();
    TOpcoesMigrador op;
    FbParametros banco;
    try {
        banco = ParametrosCentrais();
    } catch (const std::exception& e) {
        RegistraLog(QStringLiteral("ERRO"), QString::fromUtf8(e.what()));
        ++m_erros;
        return;
    }
    if (Dados) {
        op.computador = TDados::Getcomputer();
        op.supervisor = Dados->eSupervisor;
    }
    op.pastaLog = TLog::PastaDoDia();
    Executar(banco, op);
}

TfrmExecute::TfrmExecute(QWidget* parent, const FbParametros& banco, TOpcoesMigrador opcoes) : QDialog(parent)
{
    Construir();
    Executar(banco, std::move(opcoes));
}

TfrmExecute::~TfrmExecute() = default;

void TfrmExecute::Construir()
{
    setWindowTitle(QStringLiteral("Atualização do Banco de Dados"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    pnlStatus = new QWidget(this);
    pnlStatus->setFixedSize(540, 200);
    auto* v = new QVBoxLayout(pnlStatus);
    v->setContentsMargins(12, 12, 12, 12);
    lblTitulo = new QLabel(QStringLiteral("Atualizando estrutura do banco de dados"), pnlStatus);
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPixelSize(16);
    lblTitulo->setFont(f);
    lblEtapa = new QLabel(QStringLiteral("Etapa: 0 de 0"), pnlStatus);
    lblOperacao = new QLabel(QStringLiteral("Preparando..."), pnlStatus);
    progresso = new QProgressBar(pnlStatus);
    progresso->setRange(0, 100);
    lblTempo = new QLabel(QStringLiteral("Tempo decorrido: 00:00"), pnlStatus);
    btnDetalhes = new QPushButton(QStringLiteral("Ver detalhes"), pnlStatus);
    btnFechar = new QPushButton(QStringLiteral("Fechar"), pnlStatus);
    btnFechar->setDefault(true);
    btnDetalhes->hide();
    btnFechar->hide();
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnDetalhes);
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    v->addWidget(lblTitulo);
    v->addWidget(lblEtapa);
    v->addWidget(lblOperacao);
    v->addWidget(progresso);
    v->addWidget(lblTempo);
    v->addLayout(botoes);
    pnlStatus->hide();
    MemoLog = new QPlainTextEdit(this);
    MemoLog->setReadOnly(true);
    MemoLog->setFont(QFont(QStringLiteral("Consolas")));
    MemoLog->setFixedSize(516, 220);
    MemoLog->hide();
    raiz->addWidget(pnlStatus);
    raiz->addWidget(MemoLog, 0, Qt::AlignHCenter);
    raiz->addStretch();
    resize(540, 197);
    tmrTempo = new QTimer(this);
    tmrTempo->setInterval(1000);
    connect(tmrTempo, &QTimer::timeout, this, [this] { tmrTempoTimer(); });
    connect(btnDetalhes, &QPushButton::clicked, this, [this] { btnDetalhesClick(); });
    connect(btnFechar, &QPushButton::clicked, this, [this] { btnFecharClick(); });
}

void TfrmExecute::RegistraLog(const QString& tipo, const QString& texto)
{
    const QString linha =
        QStringLiteral("[%1] %2 - %3").arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")), tipo, texto);
    m_log << linha;
    if (MemoLog) MemoLog->appendPlainText(linha);
    if (TAcompanhamentoMigracao* a = acompanhamento()) a->Mensagem(tipo, texto);
}

void TfrmExecute::Executar(const FbParametros& banco, TOpcoesMigrador opcoes)
{
    opcoes.diagnostico = FModoDiagnostico;
    TObservadorMigracao obs;
    obs.Iniciar = [this](int total) { InicializaFeedback(total); };
    obs.Passo = [this](int i, int total, const QString& nome) {
        if (i == 0 && total == 0) {
            lblOperacao->setText(nome);
            if (TAcompanhamentoMigracao* a = acompanhamento()) a->Passo(0, 0, nome);
            QCoreApplication::processEvents();
        } else {
            DefineEtapa(i, nome);
        }
    };
    obs.Mensagem = [this](const QString& tipo, const QString& texto) { RegistraLog(tipo, texto); };
    obs.Operacao = [this](const QString& texto) {
        lblOperacao->setText(texto);
        QCoreApplication::processEvents();
    };
    obs.Concluir = [this](int erros, int avisos) {
        m_erros = erros;
        m_avisos = avisos;
        FinalizaFeedback();
    };
    TMigrador m(banco, std::move(opcoes), obs);
    m.Executar();
    m_erros = m.Erros();
    m_avisos = m.Avisos();
    m_recusa = m.Recusa();
}

void TfrmExecute::InicializaFeedback(int total)
{
    FInicio = QDateTime::currentDateTime();
    FEtapaAtual = 0;
    FFecharSolicitado = false;
    FTotalEtapas = std::max(1, total);
    pnlStatus->show();
    lblTitulo->setText(QStringLiteral("Atualizando estrutura do banco de dados"));
    lblEtapa->setText(QStringLiteral("Etapa: 0 de %1").arg(FTotalEtapas));
    lblOperacao->setText(QStringLiteral("Preparando..."));
    lblTempo->setText(QStringLiteral("Tempo decorrido: 00:00"));
    progresso->setValue(0);
    if (TAcompanhamentoMigracao* a = acompanhamento()) a->Iniciar(FTotalEtapas);
    if (!TemObservador()) {
        m_exibindo = true;
        show();
    }
    tmrTempo->start();
    QCoreApplication::processEvents();
}

void TfrmExecute::DefineEtapa(int n, const QString& texto)
{
    FEtapaAtual = n;
    lblEtapa->setText(QStringLiteral("Etapa: %1 de %2").arg(n).arg(FTotalEtapas));
    lblOperacao->setText(texto);
    if (TAcompanhamentoMigracao* a = acompanhamento()) a->Passo(n, FTotalEtapas, texto);
    progresso->setValue(int(std::nearbyint(double(n - 1) / FTotalEtapas * 100.0)));
    QCoreApplication::processEvents();
}

void TfrmExecute::FinalizaFeedback()
{
    tmrTempo->stop();
    progresso->setValue(100);
    QCoreApplication::processEvents();
    if (!TemObservador() && m_exibindo) {
        if (m_erros > 0) {
            lblTitulo->setText(QStringLiteral("Atualizacao concluida com %1 migracao(oes) com erro").arg(m_erros));
            lblOperacao->setText(QStringLiteral("Sera tentado de novo no proximo login - veja os detalhes"));
            btnDetalhes->show();
            btnFechar->show();
            // Waits for the user only when someone can press the button.
            if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
                while (!FFecharSolicitado && isVisible()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                    QThread::msleep(50);
                }
            }
        } else {
            lblOperacao->setText(QStringLiteral("Concluido com sucesso"));
            QCoreApplication::processEvents();
        }
    } else if (TAcompanhamentoMigracao* a = acompanhamento()) {
        a->Concluir(m_erros, m_avisos);
    }
}

void TfrmExecute::tmrTempoTimer()
{
    const qint64 s = FInicio.secsTo(QDateTime::currentDateTime());
    lblTempo->setText(QStringLiteral("Tempo decorrido: %1:%2")
                          .arg(s / 60, 2, 10, QLatin1Char('0'))
                          .arg(s % 60, 2, 10, QLatin1Char('0')));
}

void TfrmExecute::btnDetalhesClick()
{
    if (MemoLog->isVisible()) {
        MemoLog->hide();
        resize(width(), pnlStatus->height() + 24);
        btnDetalhes->setText(QStringLiteral("Ver detalhes"));
    } else {
        MemoLog->setPlainText(m_log.join(QLatin1Char('\n')));
        MemoLog->show();
        resize(width(), pnlStatus->height() + MemoLog->height() + 24);
        btnDetalhes->setText(QStringLiteral("Ocultar detalhes"));
    }
}

void TfrmExecute::btnFecharClick()
{
    FFecharSolicitado = true;
    hide();
}

void TfrmExecute::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && !btnFechar->isVisible()) return;
    QDialog::keyPressEvent(e);
}

void TfrmExecute::closeEvent(QCloseEvent* e)
{
    FFecharSolicitado = true;
    QDialog::closeEvent(e);
}

// --- Class operations -------------------------------------------------------------------------

bool TfrmExecute::HaPendentes(int& AQtd, QString* indeterminado)
{
    AQtd = 0;
    if (indeterminado) indeterminado->clear();
    // The mark of a clean run of this very script, read on the program's own connection: nothing
    // pending, without a second attachment.
    if (EmDiaNaConexaoCentral()) return false;
    try {
        return HaPendentes(ParametrosCentrais(), AQtd, indeterminado);
    } catch (const std::exception& e) {
        if (indeterminado) *indeterminado = QString::fromUtf8(e.what());
        return false;
    }
}

bool TfrmExecute::HaPendentes(const FbParametros& banco, int& AQtd, QString* indeterminado, const QString& script,
                              bool scriptDefinido)
{
    AQtd = 0;
    if (indeterminado) indeterminado->clear();
    try {
        TOpcoesMigrador op;
        op.diagnostico = true;
        op.script = script;
        op.scriptDefinido = scriptDefinido;
        TMigrador m(banco, op);
        m.Executar();
        if (!m.FalhaLeitura().isEmpty()) {
            if (indeterminado) *indeterminado = m.FalhaLeitura();
            return false;
        }
        if (m.EmDia()) return false;
        if (m.Migracoes().empty()) {
            if (indeterminado) *indeterminado = QStringLiteral("o script de migracoes do programa esta vazio");
            return false;
        }
        AQtd = int(m.Pendentes().size());
        return AQtd > 0;
    } catch (const std::exception& e) {
        if (indeterminado) *indeterminado = QString::fromUtf8(e.what());
        AQtd = 0;
        return false;
    }
}

bool TfrmExecute::PontoDeVendaPodeIniciar(const FbParametros& banco, QString* titulo, QString* texto,
                                          const QString& script, bool scriptDefinido, const QString& programa)
{
    int qtd = 0;
    QString motivo;
    const bool pendentes = HaPendentes(banco, qtd, &motivo, script, scriptDefinido);
    if (titulo) *titulo = QStringLiteral("Banco desatualizado");
    if (pendentes) {
        if (texto)
            *texto = QStringLiteral("O banco de dados ainda nao foi atualizado para esta versao do sistema.") +
                     QStringLiteral("\r\n\r\n") + QStringLiteral("Faltam ") + QString::number(qtd) +
                     QStringLiteral(" atualizacao(oes) de estrutura.") + QStringLiteral("\r\n\r\n") +
                     QStringLiteral("Abra o ZOROVEZIDA uma vez neste servidor para aplicar e depois abra o ") +
                     programa + QStringLiteral(" novamente.");
        return false;
    }
    if (!motivo.isEmpty()) {
        // Not knowing is not "up to date": the point of sale must not run on an unknown schema.
        if (texto)
            *texto = QStringLiteral(
                         "Nao foi possivel conferir se o banco de dados esta atualizado para esta versao do sistema.") +
                     QStringLiteral("\r\n\r\n") + QStringLiteral("Motivo: ") + motivo + QStringLiteral("\r\n\r\n") +
                     QStringLiteral("Abra o ZOROVEZIDA uma vez neste servidor e depois abra o ") + programa +
                     QStringLiteral(" novamente.");
        return false;
    }
    return true;
}

std::vector<TLinhaEstado> TfrmExecute::LevantarEstado()
{
    try {
        return LevantarEstado(ParametrosCentrais());
    } catch (const std::exception&) {
        return {};
    }
}

std::vector<TLinhaEstado> TfrmExecute::LevantarEstado(const FbParametros& banco, const QString& script,
                                                      bool scriptDefinido)
{
    try {
        TOpcoesMigrador op;
        op.diagnostico = true;
        op.atalho = false; // every block's state is wanted
        op.script = script;
        op.scriptDefinido = scriptDefinido;
        TMigrador m(banco, op);
        m.Executar();
        return m.Estado();
    } catch (const std::exception&) {
        return {};
    }
}
