/*
 * Plays the integrator's side of a file exchange: Processar takes request files from one folder,
 * picks the request apart with regular expressions, has satfalso::Executar run the command and
 * writes an answer file with the same number into the other folder. The public modo decides
 * whether a request is ignored, delayed, refused or answered along with a stray file. The parsing
 * suits the fixed layout of the requests these tests meet and is no general XML reader.
 */
#include "tests/support/sat/IntegradorFalso.h"

#include "tests/support/sat/SatFalso.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace testsupport {
namespace {

QString elemento(const QString& xml, const QString& tag)
{
    // The optional group accepts attributes but not a longer name, so <Valor> matches and
    // <ValorTotal> does not. The lazy body stops at the first closing tag. Without a match the
    // result is empty.
    const QRegularExpression re(QStringLiteral("<%1(\\s[^>]*)?>(.*?)</%1>").arg(tag),
                                QRegularExpression::DotMatchesEverythingOption);
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(2) : QString();
}

QString semCdata(QString v)
{
    // The opening mark has 9 characters and the closing one 3, hence size - 12: "<![CDATA[abc]]>"
    // has 15 characters and leaves the 3 of "abc".
    if (v.startsWith(QLatin1String("<![CDATA["))) v = v.mid(9, v.size() - 12);
    return v.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

void escrever(const QString& arq, const QString& texto)
{
    QFile f(arq);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto.toUtf8());
}

QString resposta(int n, const QString& codigo, const QString& corpo)
{
    // The last three values go in through a single arg call, so a percent sign followed by a digit
    // inside corpo is not taken for a placeholder.
    return QStringLiteral("<Integrador><Identificador><Valor>%1</Valor></Identificador><IntegradorResposta><Codigo>%2"
                          "</Codigo><Valor>%3</Valor></IntegradorResposta>%4</Integrador>")
        .arg(n)
        .arg(codigo, codigo == QLatin1String("AP") ? QStringLiteral("Arquivo processado") : QStringLiteral("Erro"), corpo);
}

} // namespace

void IntegradorFalso::Processar()
{
    // Counted before the modes are looked at. With Atrasado and atrasoChamadas = 2, calls 1 and 2
    // leave the file where it is and call 3 takes it.
    ++m_chamadas;
    if (modo == Modo::NuncaPega) return;
    if (modo == Modo::Atrasado && m_chamadas <= atrasoChamadas) return;
    const QDir dir(m_entrada);
    for (const QString& nome : dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString pedido = QString::fromUtf8(f.readAll());
        f.close();
        // Removed before it is answered, so the next call does not take the same request again. A
        // file that could not be opened was skipped above and stays for a later call.
        QFile::remove(dir.filePath(nome));
        ++pedidos;
        // Parameters have a Valor of their own, so the request number is looked up inside
        // Identificador first.
        const int n = elemento(elemento(pedido, QStringLiteral("Identificador")), QStringLiteral("Valor")).toInt();
        QRegularExpression metodoRe(QStringLiteral("<Metodo Nome=\"([^\"]*)\""));
        const QString metodo = metodoRe.match(pedido).captured(1);
        QStringList valores;
        QRegularExpression parRe(QStringLiteral("<Parametro><Nome>([^<]*)</Nome><Valor>(.*?)</Valor></Parametro>"),
                                 QRegularExpression::DotMatchesEverythingOption);
        for (auto it = parRe.globalMatch(pedido); it.hasNext();) valores << semCdata(it.next().captured(2));
        static const QHash<QString, QString> comandos{{QStringLiteral("ConsultarMFe"), QStringLiteral("ConsultarSAT")},
                                                     {QStringLiteral("AtivarMFe"), QStringLiteral("AtivarSAT")},
                                                     {QStringLiteral("ConsultarStatusOperacionalMFE"),
                                                      QStringLiteral("ConsultarStatusOperacional")}};
        // Methods with an MF-e name are turned into their SAT command; a name not in the table
        // passes unchanged.
        const QString comando = comandos.value(metodo, metodo);
        QStringList args = valores.mid(1); // numeroSessao goes apart
        // A sale needs just the activation code and the XML, so further parameters are dropped.
        if (comando == QLatin1String("EnviarDadosVenda")) args = args.mid(0, 2);
        // The core compares the key with its "CFe" prefix, which is put in front here.
        if (comando == QLatin1String("CancelarUltimaVenda") && args.size() > 1) args[1] = QStringLiteral("CFe") + args[1];
        const int sessao = valores.value(0).toInt();
        // The stray answer bears the number n + 1 and is written besides the right one, so the
        // client has to match numbers and not take the first file it sees.
        if (modo == Modo::NumeroAlheio)
            escrever(m_saida + QStringLiteral("/alheio-") + QString::number(n + 1) + QStringLiteral(".xml"),
                     resposta(n + 1, QStringLiteral("AP"), QStringLiteral("<Resposta><retorno>0|08000|outro</retorno></Resposta>")));
        // The command is not run in this mode, so the device's journal and state stay untouched.
        if (modo == Modo::ErroEE) {
            escrever(m_saida + QStringLiteral("/resp-") + QString::number(n) + QStringLiteral(".xml"),
                     resposta(n, QStringLiteral("EE"), QStringLiteral("<Erro>Metodo nao suportado</Erro>")));
            continue;
        }
        QString texto = QString::fromUtf8(satfalso::Executar(comando, sessao, args));
        // The ampersand goes first; in the other order the one in "&lt;" would be escaped a second
        // time.
        texto.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
        escrever(m_saida + QStringLiteral("/resp-") + QString::number(n) + QStringLiteral(".xml"),
                 resposta(n, QStringLiteral("AP"), QStringLiteral("<Resposta><retorno>") + texto +
                                                       QStringLiteral("</retorno></Resposta>")));
    }
}

} // namespace testsupport
