/*
 * Routes every TDialogo call to the current ServicoDialogo, which is kept in the TServico slot and
 * made by Padrao() on first use. TDialogo only chooses the type, buttons and default and
 * interprets the result; the service decides whether a window appears. The scripted service
 * answers from a queue and records what was asked, and with an empty queue it doubles as the
 * automatic service for headless runs.
 */
#include "common/base/ServicoDialogo.h"

#include "common/base/LogOperacao.h"
#include "common/base/MoedaTexto.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {
// The answer queue stays empty, so questions return their default button and text prompts are
// cancelled.
std::unique_ptr<ServicoDialogo> servicoAutomatico()
{
    auto r = std::make_unique<ServicoDialogoRoteiro>();
    r->registrarNoLog = true;
    return r;
}

// Wait window of the scripted service: records that it is open.
class TEsperaRoteiro : public TEspera
{
public:
    TEsperaRoteiro(QString& aberta, std::weak_ptr<int> vida) : m_aberta(aberta), m_vida(std::move(vida)) {}
    ~TEsperaRoteiro() override
    {
        // m_aberta refers to a string inside the service, so it is touched only while the
        // service's m_vida token lives. A handle released after the service was destroyed does
        // nothing.
        if (!m_vida.expired()) m_aberta.clear();
    }

private:
    QString& m_aberta;
    std::weak_ptr<int> m_vida;
};
} // namespace

// The reference lasts only until the service is replaced and destroyed, so TDialogo fetches it
// anew for each dialog.
ServicoDialogo& ServicoDialogo::Atual()
{
    return TServico<ServicoDialogo>::Atual();
}

// TServico::Atual() calls this with the mutex of the ServicoDialogo slot held. A factory's Criar()
// must therefore not call Atual() or Instalar() of this service: the mutex is not recursive.
// Looking up the factory is fine, since each interface type has its own mutex.
std::unique_ptr<ServicoDialogo> ServicoDialogo::Padrao()
{
    if (qgetenv("FISC_DIALOGOS") != "auto") {
        if (TFabricaDialogo* fabrica = TServico<TFabricaDialogo>::Buscar()) {
            // A factory that returns null falls through to the automatic service.
            if (auto s = fabrica->Criar()) return s;
        }
    }
    return servicoAutomatico();
}

std::unique_ptr<TEspera> ServicoDialogo::AbrirEspera(const QString&)
{
    return nullptr;
}

std::unique_ptr<ServicoDialogo> ServicoDialogo::Instalar(std::unique_ptr<ServicoDialogo> novo)
{
    return TServico<ServicoDialogo>::Instalar(std::move(novo));
}

// --- Scripted ------------------------------------------------------------------------------

int ServicoDialogoRoteiro::Perguntar(TTipoDialogo tipo, const QString& titulo, const QString& texto,
                                     const QStringList& botoes, const QStringList& detalhes, const QString& rodape,
                                     int padrao)
{
    // Recorded before an answer is taken, so dialogs that get the default are listed too.
    registros.append({tipo, titulo, texto, botoes, detalhes, rodape, padrao});
    if (registrarNoLog) TLog::Info(QStringLiteral("Dialogo"), titulo, texto);
    if (respostas.isEmpty()) return padrao;
    // Perguntar and PedirTexto take from the same queue, so a script lists its answers in the
    // order the dialogs open.
    const QVariant r = respostas.takeFirst();
    return r.isNull() ? -1 : r.toInt();
}

std::optional<QString> ServicoDialogoRoteiro::PedirTexto(const QString& titulo, const QString& chamada,
                                                         const QString& texto, const QString& sufixo,
                                                         const QString& rodape)
{
    registros.append({TTipoDialogo::tdPergunta, titulo, texto, {}, {}, rodape, 0});
    if (respostas.isEmpty()) return std::nullopt;
    const QVariant r = respostas.takeFirst();
    if (r.isNull()) return std::nullopt;
    return r.toString();
}

std::unique_ptr<TEspera> ServicoDialogoRoteiro::AbrirEspera(const QString& texto)
{
    esperas.append(texto);
    esperaAberta = texto;
    return std::make_unique<TEsperaRoteiro>(esperaAberta, m_vida);
}

// --- Number reading ------------------------------------------------------------------------

std::optional<double> LerNumeroDigitado(const QString& entrada)
{
    const auto t = NormalizarNumeroDigitado(entrada);
    if (!t) return std::nullopt;
    bool ok = false;
    const double v = t->toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

// --- TDialogo ------------------------------------------------------------------------------

void TDialogo::Informar(const QString& titulo, const QString& texto, const QStringList& detalhes, const QString& rodape)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdInformacao, titulo, texto, {QStringLiteral("Entendi")}, detalhes,
                                      rodape, 0);
}

void TDialogo::Avisar(const QString& titulo, const QString& texto, const QStringList& detalhes, const QString& rodape)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdAviso, titulo, texto, {QStringLiteral("Entendi")}, detalhes,
                                      rodape, 0);
}

void TDialogo::Erro(const QString& titulo, const QString& texto, const QStringList& detalhes)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdErro, titulo, texto, {QStringLiteral("Fechar")}, detalhes, {}, 0);
}

// Only index 1, the `sim` button, confirms; `nao` (0) and Esc (-1) both give false. The default is
// also 1, so the automatic service confirms.
bool TDialogo::Confirmar(const QString& titulo, const QString& texto, const QStringList& detalhes,
                         const QString& rodape, const QString& sim, const QString& nao)
{
    // Negative on the left, affirmative on the right and default.
    return ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, titulo, texto, {nao, sim}, detalhes, rodape,
                                             1) == 1;
}

int TDialogo::Perguntar(const QString& titulo, const QString& texto, const QStringList& botoes,
                        const QStringList& detalhes, const QString& rodape, int padrao)
{
    return ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdPergunta, titulo, texto, botoes, detalhes, rodape, padrao);
}

// Repeats until a number is read or the prompt is cancelled; cancelling sets `valor` to 0,
// whatever the caller had there. With a script, the error box takes an answer as well: "abc", 0,
// "12,5" means bad text, button of the error box, then the accepted number.
bool TDialogo::PedirValor(const QString& titulo, const QString& chamada, const QString& texto, double& valor,
                          const QString& sufixo, const QString& rodape)
{
    for (;;) {
        const auto digitado = ServicoDialogo::Atual().PedirTexto(titulo, chamada, texto, sufixo, rodape);
        if (!digitado) {
            valor = 0;
            return false;
        }
        if (const auto v = LerNumeroDigitado(*digitado)) {
            valor = *v;
            return true;
        }
        Erro(titulo, QStringLiteral("Valor inválido: ") + digitado->trimmed());
    }
}

// Empty lines are kept: "a\r\nb\n" gives "a", "b" and "", and an empty text gives one empty line.
QStringList TDialogo::Linhas(const QString& texto)
{
    QString t = texto;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

void TDialogo::Mensagem(const QString& texto)
{
    ServicoDialogo::Atual().Perguntar(TTipoDialogo::tdInformacao, TituloAplicacao(), texto, {QStringLiteral("OK")}, {},
                                      {}, 0);
}

// The caller must keep the handle while the work runs, since dropping it ends the wait. It may be
// null when the service shows no window.
std::unique_ptr<TEspera> TDialogo::Espera(const QString& texto)
{
    return ServicoDialogo::Atual().AbrirEspera(texto);
}

QString TDialogo::TituloAplicacao()
{
    // The display name is a property of the GUI application; a console one has only its name.
    const QCoreApplication* app = QCoreApplication::instance();
    QString t = app ? app->property("applicationDisplayName").toString() : QString();
    if (t.isEmpty()) t = QCoreApplication::applicationName();
    // A program's name, never the path of its file: the file's name without extension, capitalised.
    if (t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\'))) {
        // The later of the two separators counts, and a missing one is -1. In "C:\loja\caixa.exe"
        // the last is at 7, so the text from 8 on, "caixa.exe", becomes "Caixa".
        t = t.mid(qMax(t.lastIndexOf(QLatin1Char('/')), t.lastIndexOf(QLatin1Char('\\'))) + 1);
        if (t.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) t.chop(4);
        if (!t.isEmpty()) t[0] = t[0].toUpper();
    }
    return t;
}
