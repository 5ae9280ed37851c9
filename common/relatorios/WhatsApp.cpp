#include "common/relatorios/WhatsApp.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/integracao/Programas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {

QMutex gTrava;
QString gUltimoErro;
QString gCaminhoServidor;
QString gCaminhoTrava;
// The queue refused the message and already told the user why (an attachment it cannot take).
bool gRecusaAvisada = false;

const QString kModulo = QStringLiteral("WhatsApp");

QString nomeDaClasse(const std::exception& e)
{
    const char* bruto = typeid(e).name();
    int estado = 0;
    std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(bruto, nullptr, nullptr, &estado), std::free);
    return QString::fromLatin1(estado == 0 && nome ? nome.get() : bruto);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Windows (the dialog service stands in when the Qt ones are not installed)

std::optional<QString> TJanelasWhatsApp::PedirNumero(const QString& titulo, const QString& sugestao,
                                                     const QString& contexto)
{
    const QString chamada = contexto.isEmpty() ? QStringLiteral("WhatsApp do cliente")
                                               : QStringLiteral("WhatsApp do cliente (") + contexto + QLatin1Char(')');
    const std::optional<QString> r = ServicoDialogo::Atual().PedirTexto(titulo, chamada, sugestao, {}, {});
    if (!r) return std::nullopt;
    return TWhatsApp::SoDigitos(*r);
}

TDestinoDocumento TJanelasWhatsApp::PerguntarDestino(const QString& titulo, const QString& pergunta)
{
    const int r = ServicoDialogo::Atual().Perguntar(
        TTipoDialogo::tdPergunta, titulo, pergunta,
        {QStringLiteral("Imprimir"), QStringLiteral("Enviar por WhatsApp"), QStringLiteral("Cancelar")},
        {QStringLiteral("Escolha o que fazer com o documento.")}, {}, 0);
    switch (r) {
    case 0:
        return TDestinoDocumento::ddImprimir;
    case 1:
        return TDestinoDocumento::ddWhatsApp;
    default:
        return TDestinoDocumento::ddCancelar;
    }
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString TWhatsApp::SoDigitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QString TWhatsApp::NormalizarFone(const QString& aFone)
{
    QString d = SoDigitos(aFone);
    if (d.size() == 10 || d.size() == 11) d.prepend(QStringLiteral("55"));
    if ((d.size() == 12 || d.size() == 13) && d.startsWith(QLatin1String("55"))) return d + QStringLiteral("@c.us");
    return {};
}

bool TWhatsApp::FoneValido(const QString& aFone)
{
    return !NormalizarFone(aFone).isEmpty();
}

QString TWhatsApp::FoneDaFila(const QString& idWhatsApp)
{
    if (idWhatsApp.size() <= 7) return {};
    return idWhatsApp.mid(2, idWhatsApp.size() - 7);
}

// ---------------------------------------------------------------------------------------------
// Talvane

QString TWhatsApp::CaminhoTrava()
{
    {
        QMutexLocker l(&gTrava);
        if (!gCaminhoTrava.isEmpty()) return gCaminhoTrava;
    }
    QString pasta = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (pasta.isEmpty()) pasta = QDir::tempPath();
    return QDir(pasta).filePath(QStringLiteral("Talvane.lock"));
}

void TWhatsApp::DefinirTrava(const QString& caminho)
{
    QMutexLocker l(&gTrava);
    gCaminhoTrava = caminho;
}

bool TWhatsApp::ServidorAtivo()
{
    // Taking the lock for an instant answers whether another process holds it; a lock left by a
    // process that ended is stale and taken over.
    QLockFile trava(CaminhoTrava());
    trava.setStaleLockTime(0);
    if (trava.tryLock(0)) {
        trava.unlock();
        return false;
    }
    return trava.error() == QLockFile::LockFailedError;
}

QString TWhatsApp::CaminhoServidor()
{
    {
        QMutexLocker l(&gTrava);
        if (!gCaminhoServidor.isEmpty()) return gCaminhoServidor;
    }
    const QDir pasta(QCoreApplication::applicationDirPath());
    const QString ini = pasta.filePath(QStringLiteral("Banco.ini"));
    if (QFileInfo::exists(ini)) {
        QSettings s(ini, QSettings::IniFormat);
        const QString c = s.value(QStringLiteral("Talvane/Caminho")).toString().trimmed();
        if (!c.isEmpty()) return QDir::cleanPath(pasta.absoluteFilePath(QDir::fromNativeSeparators(c)));
    }
#ifdef Q_OS_WIN
    return pasta.filePath(QStringLiteral("Talvane/Talvane.exe"));
#else
    return pasta.filePath(QStringLiteral("Talvane/Talvane"));
#endif
}

void TWhatsApp::DefinirCaminhoServidor(const QString& caminho)
{
    QMutexLocker l(&gTrava);
    gCaminhoServidor = caminho;
}

bool TWhatsApp::IniciarServidor()
{
    const QString programa = CaminhoServidor();
    const QFileInfo f(programa);
    if (!f.exists() || !f.isFile()) return false;
    if (!TProgramas::Iniciar(f.absoluteFilePath(), {}, f.absolutePath()))
        TLog::Erro(kModulo, QStringLiteral("Talvane nao iniciado"), f.absoluteFilePath());
    return true;
}

bool TWhatsApp::GarantirServidor()
{
    if (ServidorAtivo()) return true;
    const QString programa = CaminhoServidor();
    if (QFileInfo(programa).isFile()) {
        IniciarServidor();
        return true;
    }
    TDialogo::Avisar(QStringLiteral("WhatsApp"),
                     QStringLiteral("O Talvane nao foi encontrado nesta instalacao.\r\n\r\nEsperado em:\r\n") +
                         QDir::toNativeSeparators(programa) +
                         QStringLiteral("\r\n\r\nAs mensagens ficam na fila ate ele ser instalado."));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Queue

TWhatsResultado TWhatsApp::Enviar(TDados& dados, const QString& aFone, const QString& aMensagem, const QString& aAnexo,
                                  const QString& aOrigem, const QString& aNomeCliente, const QString& aEmpresa)
{
    {
        QMutexLocker l(&gTrava);
        gUltimoErro.clear();
        gRecusaAvisada = false;
    }
    const QString id = NormalizarFone(aFone);
    if (id.isEmpty()) return TWhatsResultado::wrNumeroInvalido;
    QString erro;
    try {
        if (!dados.InsereMensagemZap(aAnexo, FoneDaFila(id), aMensagem, QString(), aNomeCliente, aEmpresa, aOrigem)) {
            // The queue refused the attachment and told the user why.
            QMutexLocker l(&gTrava);
            gUltimoErro = QStringLiteral("anexo recusado: ") + aAnexo;
            gRecusaAvisada = true;
            return TWhatsResultado::wrErro;
        }
    } catch (const std::exception& e) {
        erro = nomeDaClasse(e) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        erro = QStringLiteral("erro desconhecido");
    }
    if (!erro.isEmpty()) {
        TLog::Erro(kModulo, QStringLiteral("mensagem nao gravada na fila"), erro);
        QMutexLocker l(&gTrava);
        gUltimoErro = erro;
        return TWhatsResultado::wrErro;
    }
    return ServidorAtivo() ? TWhatsResultado::wrEnfileirada : TWhatsResultado::wrEnfileiradaSemServidor;
}

QString TWhatsApp::UltimoErro()
{
    QMutexLocker l(&gTrava);
    return gUltimoErro;
}

QString TWhatsApp::DescreverResultado(TWhatsResultado aResultado)
{
    switch (aResultado) {
    case TWhatsResultado::wrEnfileirada:
        return QStringLiteral("Mensagem na fila do Talvane - deve sair em instantes.");
    case TWhatsResultado::wrEnfileiradaSemServidor:
        return QStringLiteral("Mensagem gravada na fila, mas o Talvane nao esta aberto.\r\n"
                              "Ela sera enviada assim que ele for iniciado.");
    case TWhatsResultado::wrNumeroInvalido:
        return QStringLiteral("Numero invalido. Informe DDD + numero (ex.: 48999998888).");
    case TWhatsResultado::wrErro:
        break;
    }
    QString t = QStringLiteral("Nao foi possivel gravar a mensagem na fila.");
    const QString motivo = UltimoErro();
    if (!motivo.isEmpty()) t += QStringLiteral("\r\n\r\nMotivo: ") + motivo;
    return t;
}

// ---------------------------------------------------------------------------------------------
// Questions

QString TWhatsApp::SugestaoDoDialogo(const QString& aSugestao)
{
    QString d = SoDigitos(aSugestao);
    if (d.startsWith(QLatin1String("55"))) d.remove(0, 2);
    return d;
}

QString TWhatsApp::PedirNumero(const QString& aTitulo, const QString& aSugestao, const QString& aContexto)
{
    const std::optional<QString> r =
        TJanelasWhatsApp::Atual().PedirNumero(aTitulo, SugestaoDoDialogo(aSugestao), aContexto);
    return r ? SoDigitos(*r) : QString();
}

bool TWhatsApp::PerguntarEEnviar(TDados& dados, const QString& aTitulo, const QString& aSugestaoFone,
                                 const QString& aMensagem, const QString& aAnexo, const QString& aOrigem,
                                 const QString& aNomeCliente, const QString& aEmpresa)
{
    const QString numero = PedirNumero(aTitulo, aSugestaoFone, aNomeCliente.trimmed());
    if (numero.isEmpty()) return false;
    // Queued either way: Talvane sends it once it runs.
    if (FoneValido(numero)) GarantirServidor();
    const TWhatsResultado r = Enviar(dados, numero, aMensagem, aAnexo, aOrigem, aNomeCliente, aEmpresa);
    if (r == TWhatsResultado::wrEnfileirada || r == TWhatsResultado::wrEnfileiradaSemServidor) return true;
    bool avisada = false;
    {
        QMutexLocker l(&gTrava);
        avisada = gRecusaAvisada;
    }
    if (!avisada) TDialogo::Avisar(aTitulo, DescreverResultado(r));
    return false;
}

TDestinoDocumento TWhatsApp::PerguntarDestino(const QString& aTitulo, const QString& aPergunta)
{
    return TJanelasWhatsApp::Atual().PerguntarDestino(aTitulo, aPergunta);
}

// ---------------------------------------------------------------------------------------------
// The operator's own WhatsApp

QString TWhatsApp::EnderecoClickToChat(const QString& idWhatsApp, const QString& aMensagem)
{
    QString fone = idWhatsApp;
    if (fone.endsWith(QLatin1String("@c.us"))) fone.chop(5);
    // Every byte outside the unreserved set percent-encoded (UTF-8), blanks as %20.
    const QByteArray texto = QUrl::toPercentEncoding(aMensagem);
    return QStringLiteral("https://api.whatsapp.com/send?phone=") + fone + QStringLiteral("&text=") +
           QString::fromLatin1(texto);
}

bool TWhatsApp::AbrirNoWhatsAppDoOperador(const QString& aFone, const QString& aMensagem)
{
    const QString id = NormalizarFone(aFone);
    if (id.isEmpty()) return false;
    const QString url = EnderecoClickToChat(id, aMensagem);
    if (!TProgramas::AbrirUrl(url)) {
        TLog::Aviso(kModulo, QStringLiteral("endereco nao aberto"), url);
        return false;
    }
    return true;
}
