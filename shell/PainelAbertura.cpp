/*
 * Keeps the state behind two progress displays and paints nothing itself. The opening panel runs
 * Iniciar, then Etapa for each change of step, then Encerrar; one clock mark passes from step to
 * step, so each closing also starts the next timing. The migration view takes the events of a run
 * through its Mig methods, and its text methods derive title, failure list and footer from the
 * fields those events left.
 */
#include "shell/PainelAbertura.h"

#include "common/base/LogOperacao.h"
#include "common/db/ManutencaoBanco.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <algorithm>

namespace {
qint64 RelogioMonotono()
{
    // Started by the first call, so a reading means nothing alone; the panel only subtracts one
    // from another.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}
} // namespace

QString TextoUmaLinha(const QString& texto)
{
    QString s = texto;
    s.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
    return s.simplified();
}

// --- Start-up panel ---------------------------------------------------------------------------

TPainelAbertura::TPainelAbertura(QString arquivoIni, QString computador)
    : relogio(RelogioMonotono), espera([](int ms) { QThread::msleep(ms); }), m_ini(std::move(arquivoIni)),
      m_computador(std::move(computador))
{}

const QStringList& TPainelAbertura::NomesEtapas()
{
    static const QStringList n{QStringLiteral("Conexão com o servidor"),
                               QStringLiteral("Permissões e menus do usuário"),
                               QStringLiteral("Empresa, terminal e avisos"), QStringLiteral("Painel e indicadores")};
    return n;
}

qint64 TPainelAbertura::LerAberturaAnterior(const QString& arquivoIni, const QString& computador)
{
    // Zero stands for "no earlier opening": no computer name, unreadable file, missing key, text
    // that is no number, or a value not above zero.
    if (computador.isEmpty()) return 0;
    QSettings ini(arquivoIni, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) return 0;
    bool ok = false;
    const qint64 v = ini.value(QStringLiteral("ABERTURA/") + computador).toLongLong(&ok);
    return ok && v > 0 ? v : 0;
}

bool TPainelAbertura::GravarAberturaAnterior(const QString& arquivoIni, const QString& computador, qint64 ms)
{
    if (computador.isEmpty()) return false;
    QSettings ini(arquivoIni, QSettings::IniFormat);
    ini.setValue(QStringLiteral("ABERTURA/") + computador, ms);
    // Forces the write now, so that status() reports its result and not just that of opening the
    // file.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void TPainelAbertura::Iniciar()
{
    if (m_rodando) return;
    m_rodando = true;
    m_estado.fill(0);
    m_duracao.fill(0);
    m_inicio = m_marca = relogio();
    m_detalhe.clear();
    m_anterior = LerAberturaAnterior(m_ini, m_computador);
    // The panel starts with step 1 already done and step 2 running. Step 1 keeps a duration of 0,
    // so TextoDuracao shows nothing for it.
    m_estado[0] = 2;
    m_estado[1] = 1;
    m_atual = 2;
}

void TPainelAbertura::FecharEtapa()
{
    // One reading both ends this step and starts the next, so no time is lost between them.
    const qint64 agora = relogio();
    // Etapa stores its index unchecked; this guard keeps an index outside 1 to 4 out of the
    // arrays.
    if (m_atual >= 1 && m_atual <= 4) {
        m_duracao[m_atual - 1] = agora - m_marca;
        TLog::Info(QStringLiteral("Acesso"), QStringLiteral("carregamento"),
                   QStringLiteral("etapa %1 %2 | %3 ms")
                       .arg(m_atual)
                       .arg(NomesEtapas()[m_atual - 1])
                       .arg(m_duracao[m_atual - 1]));
    }
    m_marca = agora;
}

void TPainelAbertura::Etapa(int indice)
{
    if (!m_rodando) return;
    // Must run before m_atual changes, since it books the elapsed time to the step being left.
    FecharEtapa();
    m_atual = indice;
    m_detalhe.clear();
    for (int i = 1; i <= 4; ++i) m_estado[i - 1] = i < indice ? 2 : (i == indice ? 1 : 0);
}

void TPainelAbertura::Detalhe(const QString& texto)
{
    if (m_rodando) m_detalhe = texto;
}

bool TPainelAbertura::Encerrar()
{
    if (!m_rodando) return false;
    FecharEtapa();
    // Taken before the hold below, so the pause for a slow step never enters the stored total.
    m_total = relogio() - m_inicio;
    TLog::Info(QStringLiteral("Acesso"), QStringLiteral("carregamento"),
               QStringLiteral("abertura completa | %1 ms").arg(m_total));
    // m_anterior was read in Iniciar, before the new total replaces it in the file. A positive
    // difference means a slower opening: 4200 ms after 3900 ms logs 300.
    if (m_anterior > 0)
        TLog::Info(
            QStringLiteral("Acesso"), QStringLiteral("carregamento"),
            QStringLiteral("abertura anterior | %1 ms | diferenca %2 ms").arg(m_anterior).arg(m_total - m_anterior));
    GravarAberturaAnterior(m_ini, m_computador, m_total);
    bool lenta = false;
    for (int i = 0; i < 4; ++i) {
        if (m_duracao[i] >= LIMITE_LENTO_MS) {
            lenta = true;
            TLog::Aviso(QStringLiteral("Acesso"), QStringLiteral("abertura lenta"),
                        QStringLiteral("%1 | %2 ms").arg(NomesEtapas()[i]).arg(m_duracao[i]));
        }
    }
    // Blocks the calling thread once, however many steps were slow, and m_rodando stays true
    // meanwhile.
    if (lenta && espera) espera(SEGURAR_LENTO_MS);
    m_rodando = false;
    return lenta;
}

double TPainelAbertura::Fracao() const
{
    int feitas = 0;
    bool corrente = false;
    for (int e : m_estado) {
        if (e == 2) ++feitas;
        if (e == 1) corrente = true;
    }
    // The running step counts as 0.12 of the bar, about half its quarter: right after Iniciar this
    // gives 0.25 + 0.12 = 0.37.
    return std::min(1.0, feitas / 4.0 + (corrente ? 0.12 : 0.0));
}

QString TPainelAbertura::TextoDuracao(int etapa) const
{
    if (Estado(etapa) != 2 || Duracao(etapa) < MOSTRAR_DURACAO_MS) return {};
    return QString::number(Duracao(etapa) / 1000.0, 'f', 1) + QStringLiteral(" s");
}

// --- Migration view ---------------------------------------------------------------------------

void TVistaMigracao::Iniciar()
{
    total = atual = erros = avisos = 0;
    nome = QStringLiteral("Lendo o que falta neste banco");
    falhas.clear();
    compactar = false;
    tabelaCheia.clear();
    falhou = false;
    ultimaPintura = 0;
}

void TVistaMigracao::MigIniciar(int aTotal)
{
    total = aTotal;
    atual = 0;
}

bool TVistaMigracao::MigPasso(int aIndice, int aTotal, const QString& aNome, qint64 agoraMs)
{
    // A step without a total changes the name only, keeps the counters and always asks for a
    // repaint.
    if (aTotal > 0) {
        total = aTotal;
        atual = aIndice;
    }
    nome = aNome;
    // The fields are already updated here, so a skipped paint loses nothing. With the last paint
    // at 1000, step 3 of 10 is skipped at 1030 and painted at 1050; the last step is always
    // painted.
    if (aTotal > 0 && aIndice < aTotal && agoraMs - ultimaPintura < INTERVALO_PINTURA_MS) return false;
    ultimaPintura = agoraMs;
    return true;
}

void TVistaMigracao::MigMensagem(const QString& aTipo, const QString& aTexto)
{
    if (aTipo != QLatin1String("ERRO") && aTipo != QLatin1String("AVISO")) return;
    if (aTipo == QLatin1String("AVISO")) ++avisos;
    // The one-letter prefix is what CabecalhoFalhas counts by, and flattening the text keeps each
    // entry to a single line.
    falhas << aTipo.left(1) + QLatin1Char('|') + TextoUmaLinha(aTexto);
    if (aTipo == QLatin1String("ERRO") && TManutencaoBanco::EhLimiteDeFormatos(aTexto)) {
        // Only the first error of this kind names the table; later ones leave it as it is.
        if (!compactar) tabelaCheia = TManutencaoBanco::TabelaDoErro(aTexto);
        compactar = true;
    }
}

void TVistaMigracao::MigConcluir(int aErros, int aAvisos)
{
    // The final counts replace the running ones, including the warnings counted by MigMensagem.
    erros = aErros;
    avisos = aAvisos;
    atual = total;
    falhou = aErros > 0;
}

QString TVistaMigracao::Titulo() const
{
    if (total < 1) return QStringLiteral("Preparando a atualização");
    return QStringLiteral("Atualização %1 de %2").arg(atual).arg(total);
}

QString TVistaMigracao::CabecalhoFalhas() const
{
    if (falhas.isEmpty()) return {};
    // Counted from the list because erros stays 0 until MigConcluir. Two errors and three warnings
    // read as 2 failures; warnings alone get the milder header.
    const auto nErros =
        std::count_if(falhas.begin(), falhas.end(), [](const QString& f) { return f.startsWith(QLatin1String("E|")); });
    if (nErros == 0) return QStringLiteral("%1 aviso(s) - nada deixou de ser aplicado:").arg(falhas.size());
    return QStringLiteral("%1 falha(s) nesta atualização:").arg(nErros);
}

QStringList TVistaMigracao::LinhasFalhas() const
{
    // Eight entries give six lines plus "e mais 2", and that closing line carries no prefix.
    QStringList r = falhas.mid(0, LINHAS_VISIVEIS);
    if (falhas.size() > LINHAS_VISIVEIS)
        r << QStringLiteral("e mais %1 - veja o relatório (F9)").arg(falhas.size() - LINHAS_VISIVEIS);
    return r;
}

QString TVistaMigracao::Rodape(const QString& pastaLog) const
{
    // Set only by MigConcluir, so the footer stays empty during the run and after one that had
    // only warnings.
    if (!falhou) return {};
    QString s =
        compactar
            ? QStringLiteral(
                  "Esta base atingiu o limite de alterações de estrutura do Firebird, e tentar de novo não resolve.\r\n"
                  "F10 compacta o banco e conserta (com a loja fechada).  F9 abre o relatório.")
            : QStringLiteral("O sistema continua abrindo. O que falhou será tentado de novo no próximo login.\r\n"
                             "F9 abre o relatório completo, migração por migração.");
    if (!pastaLog.isEmpty()) s += QStringLiteral("\r\nPara o suporte, compacte a pasta:\r\n") + pastaLog;
    return s;
}

double TVistaMigracao::Fracao() const
{
    // Avoids dividing by zero before the total is known.
    if (total < 1) return 0;
    return std::min(1.0, double(atual) / total);
}
