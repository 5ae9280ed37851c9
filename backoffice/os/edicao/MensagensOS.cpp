/*
 * Maintains the stored WhatsApp message templates of service orders and runs the sending of one
 * message to an order's customer. TMensagensOS lists the OS_MSG_TEMPLATE rows, converts the active
 * flag between screen and column, and writes edits back. TEnvioWhatsOS must be opened first: Abrir
 * loads the order, the active templates, the phone and the attachment into members that Escolher
 * and Enviar then rely on. Enviar validates, sends through TWhatsApp, and records a WHATSAPP event
 * on the order only when the result is neither an error nor an invalid number.
 */
#include "backoffice/os/edicao/MensagensOS.h"

#include "backoffice/os/OSController.h"
#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/WhatsApp.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace {

QString txt(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

} // namespace

QVector<TModeloMsgOS> TMensagensOS::Modelos()
{
    QVector<TModeloMsgOS> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, EVENTO, DESCRICAO, TEXTO, ATIVO FROM OS_MSG_TEMPLATE ORDER BY CODIGO"));
    // TEXTO is the one text column read without trimming, so leading spaces and line breaks of the
    // message survive an edit.
    while (q.next())
        r.push_back({q.value(0).toInt(), txt(q.value(1)), txt(q.value(2)), q.value(3).toString(), txt(q.value(4))});
    return r;
}

// Case and outer spaces don't matter: " não " becomes "NÃO" and returns "N". Empty input returns
// an empty string, which Gravar stores as NULL; any other word throws.
QString TMensagensOS::AtivoDigitado(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t.isEmpty()) return {};
    if (t == QLatin1String("SIM") || t == QLatin1String("S")) return QStringLiteral("S");
    if (t == QString::fromUtf8("NÃO") || t == QLatin1String("NAO") || t == QLatin1String("N")) return QStringLiteral("N");
    throw EMensagensOS(QString::fromUtf8("Use Sim ou Não."));
}

// A value other than S or N is shown unchanged, so an unexpected flag stays visible in the grid.
QString TMensagensOS::AtivoMostrado(const QString& valor)
{
    if (valor == QLatin1String("S")) return QStringLiteral("Sim");
    if (valor == QLatin1String("N")) return QString::fromUtf8("Não");
    return valor;
}

void TMensagensOS::Gravar(const TModeloMsgOS& m)
{
    // Checked before the transaction opens, so a blank text writes nothing.
    if (m.texto.trimmed().isEmpty())
        throw EMensagensOS(QString::fromUtf8(
            "O texto da mensagem não pode ficar vazio! Para desligar a oferta, desmarque o Ativo."));
    TransacaoDados t(m_dados.Conexao());
    // Longer texts are cut to 60 and 1000 characters without a message. An empty flag goes in as
    // NULL, which the query in Abrir still counts as active; only an explicit value other than S
    // turns a template off. EVENTO is not updated, because Abrir matches suggestions by it.
    m_dados.Executa(QStringLiteral("UPDATE OS_MSG_TEMPLATE SET DESCRICAO = ?, TEXTO = ?, ATIVO = ? WHERE CODIGO = ?"),
                    {m.descricao.left(60), m.texto.left(1000),
                     m.ativo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(m.ativo), m.codigo});
    t.Confirma();
}

QVector<QPair<QString, QString>> TMensagensOS::Variaveis()
{
    return {{QStringLiteral("{CLIENTE}"), QStringLiteral("nome do cliente da OS")},
            {QStringLiteral("{OS}"), QString::fromUtf8("número da OS")},
            {QStringLiteral("{TOTAL}"), QStringLiteral("valor total (ex.: 150,00)")},
            {QStringLiteral("{EMPRESA}"), QString::fromUtf8("fantasia/razão da empresa")},
            {QStringLiteral("{OBJETO}"), QStringLiteral("equipamento (descr. marca modelo)")},
            {QStringLiteral("{PREVISAO}"), QString::fromUtf8("previsão de entrega")},
            {QStringLiteral("{VALIDADE}"), QString::fromUtf8("validade do orçamento")}};
}

QString TMensagensOS::NotaAtivo()
{
    return QString::fromUtf8("Desmarcar o Ativo desliga a oferta automática daquele momento.");
}

// --- Sending -----------------------------------------------------------------------------------

bool TEnvioWhatsOS::Abrir(int aOS, const QString& aEvento, const QString& aAnexo)
{
    // Both early returns come before any member is assigned, so a failed opening leaves the
    // previous state untouched.
    if (aOS < 1) return false;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT NOME, SITUACAO FROM OS_MASTER WHERE CODIGO = ?"), {aOS});
    if (!q.next()) return false;
    m_os = aOS;
    m_nome = txt(q.value(0));
    QString situacao = txt(q.value(1)).toUpper();
    if (situacao.isEmpty()) situacao = QStringLiteral("A");
    q.finish();
    // The name goes in last, so a "%1" inside a customer's name is not taken for a placeholder.
    m_titulo = QStringLiteral("OS %1  ·  %2").arg(aOS).arg(m_nome);
    // An event given by the caller wins over the one derived from the order's status. A blank
    // status counts as "A", which suggests nothing.
    QString sugerido = aEvento.trimmed();
    if (sugerido.isEmpty()) {
        if (situacao == QLatin1String("O"))
            sugerido = QStringLiteral("ORCAMENTO");
        else if (situacao == QLatin1String("F") || situacao == QLatin1String("I"))
            sugerido = QStringLiteral("CONCLUSAO");
    }
    m_entradas.clear();
    // Failing to read the templates does not stop the opening: entries already read stay, and the
    // free message is added below in any case.
    try {
        QSqlQuery t = m_dados.Executa(QStringLiteral("SELECT EVENTO, DESCRICAO FROM OS_MSG_TEMPLATE WHERE "
                                                     "COALESCE(NULLIF(TRIM(ATIVO), ''), 'S') = 'S' ORDER BY CODIGO"));
        while (t.next()) {
            const QString evento = txt(t.value(0));
            const QString desc = txt(t.value(1));
            m_entradas.push_back({desc.isEmpty() ? evento : desc, evento});
        }
    } catch (const std::exception&) {
        IgnorarFalha(QStringLiteral("OS"), QStringLiteral("modelos de mensagem da OS %1").arg(aOS));
    }
    // The empty event marks the free message. Being added last and unconditionally, it keeps the
    // list non-empty, so the default index below is valid.
    m_entradas.push_back({QStringLiteral("Mensagem livre"), QString()});
    m_telefone = TOSController::TelefoneClienteOS(m_dados, aOS);
    m_mensagem.clear();
    m_escolhida = m_entradas.size() - 1;
    // With entries ORCAMENTO, CONCLUSAO and the free message, an order in status F selects index
    // 1. If CONCLUSAO is inactive, nothing matches and the free message stays selected with an
    // empty text.
    for (int i = 0; i < m_entradas.size(); ++i)
        if (!m_entradas[i].evento.isEmpty() && m_entradas[i].evento.compare(sugerido, Qt::CaseInsensitive) == 0) {
            m_escolhida = i;
            break;
        }
    m_mensagem = Escolher(m_escolhida, m_mensagem);
    m_anexo = aAnexo.trimmed();
    m_anexoVisivel = !m_anexo.isEmpty() && QFileInfo(m_anexo).isFile();
    return true;
}

QString TEnvioWhatsOS::Escolher(int indice, const QString& mensagemAtual)
{
    // The free message or an index out of range hands back the current text, so what the user
    // typed is kept.
    if (indice < 0 || indice >= m_entradas.size() || m_entradas[indice].evento.isEmpty()) return mensagemAtual;
    m_escolhida = indice;
    return TOSController::MontarMensagemOS(m_dados, m_os, m_entradas[indice].evento);
}

QString TEnvioWhatsOS::LegendaAnexo() const
{
    return QStringLiteral("Enviar também o arquivo  ") + QFileInfo(m_anexo).fileName();
}

QString TEnvioWhatsOS::TextoStatus(bool servidorAtivo)
{
    return servidorAtivo ? QStringLiteral("Talvane conectado") : QStringLiteral("Talvane fechado - a mensagem fica na fila");
}

TEnvioWhatsOS::TResultado TEnvioWhatsOS::Enviar(const QString& numero, const QString& mensagem, int indice, bool anexoMarcado)
{
    const QString digitos = TWhatsApp::SoDigitos(numero);
    if (!TWhatsApp::FoneValido(digitos)) {
        TDialogo::Avisar(QStringLiteral("WhatsApp"), QString::fromUtf8("Número inválido! Informe DDD + número (ex.: 48999998888)."));
        return TResultado::NumeroInvalido;
    }
    if (mensagem.trimmed().isEmpty()) {
        TDialogo::Avisar(QStringLiteral("WhatsApp"), QStringLiteral("Escreva a mensagem!"));
        return TResultado::SemMensagem;
    }
    // The event's text names the template used, or "livre" for the free message or an index
    // outside the list.
    const QString momento = indice >= 0 && indice < m_entradas.size() && !m_entradas[indice].evento.isEmpty()
                                ? m_entradas[indice].evento
                                : QStringLiteral("livre");
    // The file goes along only if Abrir found it on disk and the user left it ticked.
    const QString anexo = m_anexoVisivel && anexoMarcado ? m_anexo : QString();
    TWhatsApp::GarantirServidor();
    const TWhatsResultado r = TWhatsApp::Enviar(m_dados, digitos, mensagem, anexo, QStringLiteral("OS"), m_nome,
                                                m_dados.Empresa(QStringLiteral("RAZAO")).toString().trimmed());
    if (r == TWhatsResultado::wrNumeroInvalido || r == TWhatsResultado::wrErro) {
        TDialogo::Avisar(QStringLiteral("WhatsApp"), TWhatsApp::DescreverResultado(r));
        return TResultado::Falhou;
    }
    {
        // The transaction covers just the event row and opens after the send, so it is not held
        // while the message goes out.
        TransacaoDados t(m_dados.Conexao());
        TOSController::GravarEvento(m_dados, m_os, QStringLiteral("WHATSAPP"),
                                    QStringLiteral("Mensagem ao cliente (") + momento + QStringLiteral(") pelo Talvane no número ") +
                                        digitos);
        t.Confirma();
    }
    TDialogo::Informar(QStringLiteral("WhatsApp"), TWhatsApp::DescreverResultado(r));
    return TResultado::Enviada;
}
