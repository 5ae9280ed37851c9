/*
 * Turns an NF-e failure into one line of text and posts it to a messaging bot without making the
 * caller wait. The caller's thread does the database work: it reads the settings once per object,
 * composes the text and picks the folder for the answer. Copies of these go to a task on a small
 * shared thread pool, which sends the request and stores the reply. A std::exception on either
 * side ends as a log warning, so reporting one error does not raise another.
 */
#include "backoffice/nfe/CanalErrosNFe.h"

#include "common/base/Ambiente.h"
#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/FuncoesDiversas.h"
#include "common/rede/FiscHttpCurl.h"

#include <QDir>
#include <QFileInfo>
#include <QRunnable>
#include <QSaveFile>
#include <QSqlQuery>
#include <QThreadPool>
#include <QUrl>

namespace {

const QString kModulo = QStringLiteral("NFe");

// Created on first use and never deleted, so program exit does not wait here for a slow send, as a
// QThreadPool destructor would. At most four sends run together and further ones queue; an idle
// thread ends after 5 seconds.
QThreadPool& pool()
{
    static QThreadPool* p = [] {
        auto* t = new QThreadPool;
        t->setMaxThreadCount(4);
        t->setExpiryTimeout(5000);
        return t;
    }();
    return *p;
}

QString texto(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Has a side effect: a missing folder is created, parents included, before its write permission is
// tested.
bool gravavel(const QString& pasta)
{
    if (pasta.isEmpty() || !QDir().mkpath(pasta)) return false;
    const QFileInfo i(pasta);
    return i.isDir() && i.isWritable();
}

// The answer file, replaced whole: a reader never sees half of one.
void gravarResposta(const QString& pasta, const QByteArray& corpo)
{
    if (pasta.isEmpty()) return;
    // The bytes go to a temporary file that takes the final name only in commit. After a short
    // write the condition stops before commit, and the former answer stays in place.
    QSaveFile f(QDir(pasta).filePath(QStringLiteral("logtelegram.json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(corpo) != corpo.size() || !f.commit())
        TLog::Aviso(kModulo, QStringLiteral("canal de erros: resposta nao gravada"), f.errorString());
}

// Holds its own copies of settings, text and folder and uses no TDados, because a Qt SQL
// connection belongs to the thread that opened it. The pool deletes the object after run, which is
// the QRunnable default.
class TEnvioCanal : public QRunnable
{
public:
    TEnvioCanal(TConfigCanalErros c, QString texto, QString pasta)
        : m_c(std::move(c)), m_texto(std::move(texto)), m_pasta(std::move(pasta))
    {}
    void run() override
    {
        try {
            fisc::HttpCurlConfig cfg;
            cfg.timeOutMs = m_c.timeOutMs;
            cfg.raizesAdicionais = m_c.raizes;
            cfg.tamanhoMaximoResposta = 1 << 20;
            fisc::HttpCurlRequisicao req;
            req.method = QStringLiteral("POST");
            QString base = m_c.endereco.trimmed();
            // No separator is added before the token, so the address must end with whatever
            // precedes it: an address ending in "/bot" and token "abc" give "/botabc/sendMessage".
            req.url = base + m_c.token.trimmed() + QStringLiteral("/sendMessage");
            req.mimeType = QStringLiteral("application/x-www-form-urlencoded");
            req.body = TCanalErros::Corpo(m_c.canal, m_texto);
            fisc::HttpCurl http;
            const fisc::HttpCurlResposta r = http.executar(cfg, req);
            // Stored before the status is examined, so the body of a refusal is kept as well.
            gravarResposta(m_pasta, r.body);
            // The address holds the token: only the outcome is logged.
            if (!r.ok || r.status >= 300)
                TLog::Aviso(kModulo, QStringLiteral("canal de erros: envio falhou"),
                            r.ok ? QStringLiteral("HTTP %1").arg(r.status) : QString(r.erroDescricao).replace(m_c.token, QStringLiteral("***")));
        } catch (const std::exception& e) {
            // The channel never disturbs its caller: the failure stays in the log.
            TLog::Aviso(kModulo, QStringLiteral("canal de erros: envio interrompido"),
                        QString::fromUtf8(e.what()).replace(m_c.token, QStringLiteral("***")));
        }
    }

private:
    TConfigCanalErros m_c;
    QString m_texto;
    QString m_pasta;
};

} // namespace

TCanalErros::TCanalErros(TDados& dados) : m_dados(dados) {}

TConfigCanalErros TCanalErros::LerConfig(TDados& dados)
{
    TConfigCanalErros c;
    try {
        QSqlQuery q = dados.Executa(QStringLiteral("SELECT FIRST 1 CANAL_ERROS_ENDERECO, CANAL_ERROS_TOKEN, "
                                                   "CANAL_ERROS_ID, CANAL_ERROS_DADOS_LOJA FROM CONFIG"));
        if (q.next()) {
            c.endereco = texto(q.value(0));
            const QString guardado = texto(q.value(1));
            c.token = guardado.isEmpty() ? QString() : TCrypt::Crypt(QStringLiteral("D"), guardado);
            c.canal = texto(q.value(2));
            c.dadosDaLoja = texto(q.value(3)).toUpper() == QLatin1String("S");
        }
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("canal de erros: configuracao nao lida"), QString::fromUtf8(e.what()));
        // A failure halfway may leave some fields filled; an empty token makes Ativo false, so
        // nothing is sent with partial settings.
        c.token.clear();
    }
    if (c.endereco.isEmpty()) c.endereco = QStringLiteral("https://api.telegram.org/bot");
    return c;
}

QString TCanalErros::PastaResposta() const
{
    // A folder set by the caller is returned untested. Otherwise an unwritable folder gives an
    // empty string, which makes gravarResposta skip the file while the message still goes out.
    if (!m_pasta.isEmpty()) return m_pasta;
    const QString pasta = PastaDadosGravavel(m_dados.PastaExe(), QStringLiteral("."));
    return gravavel(pasta) ? pasta : QString();
}

QString TCanalErros::SemAcentos(const QString& t)
{
    // The two strings are paired by position and must keep the same length and order: "ç" is at
    // index 12 in the first, and index 12 of the second is "c".
    static const QString de = QString::fromUtf8("àâêôûãõáéíóúçüñýÀÂÊÔÛÃÕÁÉÍÓÚÇÜÑÝ");
    static const QString para = QStringLiteral("aaeouaoaeioucunyAAEOUAOAEIOUCUNY");
    QString r = t;
    for (QChar& ch : r) {
        const int i = de.indexOf(ch);
        if (i >= 0) ch = para.at(i);
    }
    return r;
}

QString TCanalErros::Compor(const TMensagemCanalErros& m, const TConfigCanalErros& c)
{
    QString s = m.quando.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral(" - ") + c.rotulo + m.sistema;
    if (c.dadosDaLoja) {
        s += QStringLiteral(" - Empresa/CNPJ: ") + m.razao + QLatin1Char('/') + m.cnpj;
        s += QStringLiteral(" - Usuario: ") + (m.usuario.trimmed().isEmpty() ? QString::fromUtf8("Não Logado") : m.usuario);
    }
    s += QStringLiteral(" - Terminal: ") +
         (m.terminal.trimmed().isEmpty() ? QString::fromUtf8("Terminal não encontrado") : m.terminal);
    s += QStringLiteral(" - Origem: ") + m.origem + QStringLiteral(" - ") + m.mensagem;
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // Accents go last, so the company name and the fallback texts are covered too: "Não Logado"
    // leaves as "Nao Logado".
    return SemAcentos(s);
}

QByteArray TCanalErros::Corpo(const QString& canal, const QString& t)
{
    // Encoding keeps a "&" or "=" in the message from starting another form field: "A & B" becomes
    // "A%20%26%20B".
    return "chat_id=" + QUrl::toPercentEncoding(canal.trimmed()) + "&text=" + QUrl::toPercentEncoding(t);
}

void TCanalErros::LogTelegramBot(const QString& origem, const QString& mensagem, const QString& sistema)
{
    try {
        // Read once per object, and a failed read counts as well: a change in CONFIG is seen only
        // by a new TCanalErros or through DefinirConfig.
        if (!m_configLida) {
            m_config = LerConfig(m_dados);
            m_configLida = true;
        }
        if (!m_config.Ativo()) return;
        TMensagemCanalErros m;
        m.quando = TAmbiente::Atual().Agora();
        m.sistema = sistema;
        m.origem = origem;
        m.mensagem = mensagem;
        m.usuario = m_dados.vUsuario;
        m.terminal = m_dados.nometerminal;
        if (m_config.dadosDaLoja) {
            m.razao = texto(m_dados.Empresa(QStringLiteral("RAZAO")));
            m.cnpj = texto(m_dados.Empresa(QStringLiteral("CNPJ")));
        }
        pool().start(new TEnvioCanal(m_config, Compor(m, m_config), PastaResposta()));
    } catch (const std::exception& e) {
        // The channel never disturbs its caller: the failure stays in the log.
        TLog::Aviso(kModulo, QStringLiteral("canal de erros: envio nao iniciado"), QString::fromUtf8(e.what()));
    }
}

bool TCanalErros::AguardarEnvios(int ms)
{
    // The pool is shared, so this waits for the sends of all TCanalErros objects, not of one.
    return pool().waitForDone(ms);
}
