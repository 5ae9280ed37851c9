#include "common/relatorios/WhatsApp.h"

#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"

TDestinoDocumento TWhatsApp::PerguntarDestino(const QString& titulo, const QString& pergunta)
{
    const int r = ServicoDialogo::Atual().Perguntar(
        TTipoDialogo::tdPergunta, titulo, pergunta,
        {QStringLiteral("Imprimir"), QStringLiteral("Enviar por WhatsApp"), QStringLiteral("Cancelar")}, {}, {}, 0);
    switch (r) {
    case 0:
        return TDestinoDocumento::ddImprimir;
    case 1:
        return TDestinoDocumento::ddWhatsApp;
    default:
        return TDestinoDocumento::ddCancelar;
    }
}

QString TWhatsApp::SoDigitos(const QString& texto)
{
    QString r;
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QString TWhatsApp::NormalizarFone(const QString& texto)
{
    // Area codes never start with 0: zeros in front are a trunk or international prefix.
    QString d = SoDigitos(texto);
    auto semZeros = [&d] {
        while (d.startsWith(QLatin1Char('0'))) d.remove(0, 1);
    };
    semZeros();
    if (d.size() >= 12 && d.startsWith(QLatin1String("55"))) {
        d.remove(0, 2);
        semZeros();
    }
    return d;
}

bool TWhatsApp::FoneValido(const QString& texto)
{
    const QString d = NormalizarFone(texto);
    return (d.size() == 10 || d.size() == 11) && d.at(1) != QLatin1Char('0') && d.at(2) != QLatin1Char('0');
}

bool TWhatsApp::PerguntarEEnviar(TDados& dados, const QString& titulo, const QString& numeroSugerido,
                                 const QString& mensagem, const QString& anexo, const QString& origem,
                                 const QString& cliente, const QString& empresa)
{
    const std::optional<QString> numero =
        ServicoDialogo::Atual().PedirTexto(titulo, QStringLiteral("WhatsApp do cliente (DDD + número):"),
                                           NormalizarFone(numeroSugerido), QString(), QString());
    if (!numero) return false;
    if (!FoneValido(*numero)) {
        TDialogo::Avisar(QStringLiteral("WhatsApp"),
                         QStringLiteral("Numero invalido. Informe DDD + numero (ex.: 48999998888)."));
        return false;
    }
    try {
        if (!dados.InsereMensagemZap(anexo, NormalizarFone(*numero), mensagem, mensagem, cliente, empresa, origem))
            return false; // the refused attachment was shown by the queue
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("WhatsApp"), QStringLiteral("fila"), QString::fromUtf8(e.what()));
        TDialogo::Avisar(QStringLiteral("WhatsApp"), QStringLiteral("Nao foi possivel gravar a mensagem na fila."));
        return false;
    }
    return true;
}
