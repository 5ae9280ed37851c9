/*
 * Prints text, logos and a test page on the receipt printer set up for the current terminal.
 * ConfiguraImpressora reads the terminal's row, copies its settings into the shared
 * FiscPosPrinter1 and tries to activate it, keeping a failure in m_ultimoErro. ImprimeTexto
 * configures again on each call and turns an inactive printer into an exception. ImprimeLogo works
 * on the printer as it stands, so ConfiguraImpressora has to come first.
 */
#include "common/impressao/DMImpressao.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

// The constructor does not set this pointer; whoever creates the module assigns it.
TDMImpressao* DMImpressao = nullptr;

namespace {

// Goes through text, so a number stored in a character column works too: " 48 " gives 48, while
// null, empty or "abc" gives `padrao`.
int inteiro(const QVariant& v, int padrao)
{
    if (v.isNull() || !v.isValid()) return padrao;
    bool ok = false;
    const int r = v.toString().trimmed().toInt(&ok);
    return ok ? r : padrao;
}

} // namespace

// Ignores case and outer blanks, so " elgin " selects the same ESC/POS model as EPSON. An empty or
// unknown name falls back to plain text, ppTexto.
TPosPrinterModelo ModeloPorNome(const QString& modelo)
{
    const QString m = modelo.trimmed().toUpper();
    if (m == QLatin1String("DARUMA")) return ppEscDaruma;
    if (m == QLatin1String("BEMATECH")) return ppEscBematech;
    if (m == QLatin1String("ELGIN")) return ppEscPosEpson;
    if (m == QLatin1String("DIEBOLD")) return ppEscDiebold;
    if (m == QLatin1String("EPSON")) return ppEscPosEpson;
    if (m == QLatin1String("VOX")) return ppEscVox;
    if (m == QLatin1String("POSSTAR")) return ppEscPosStar;
    if (m == QLatin1String("JIANG")) return ppEscZJiang;
    if (m == QLatin1String("GPRINTER")) return ppEscGPrinter;
    if (m == QLatin1String("EPSONP2")) return ppEscEpsonP2;
    return ppTexto;
}

TDMImpressao::TDMImpressao(TDados* dados) : m_dados(dados)
{
    FiscPosPrinter1.ConfigQRCode.Tipo = 2;
    FiscPosPrinter1.ConfigQRCode.LarguraModulo = 4;
    FiscPosPrinter1.ConfigQRCode.ErrorLevel = 0;
    FiscPosPrinter1.ConfigBarras.MostrarCodigo = false;
    FiscPosPrinter1.ConfigBarras.LarguraLinha = 0;
    FiscPosPrinter1.ConfigBarras.Altura = 0;
    FiscPosPrinter1.ConfigBarras.Margem = 0;
    // Stays 0 until a terminal of type 2 is configured, which sets its own value, or 5 when the
    // row has none.
    FiscPosPrinter1.LinhasEntreCupons = 0;
}

TDMImpressao::~TDMImpressao()
{
    // Clears the global pointer only if it refers to this object, so destroying a second instance
    // leaves the first one reachable.
    if (DMImpressao == this) DMImpressao = nullptr;
}

// Resolved at each call, so the global Dados may be created after this object. The module given to
// the constructor takes precedence.
TDados& TDMImpressao::dados() const
{
    TDados* d = m_dados ? m_dados : Dados;
    if (!d) throw EFiscException(QStringLiteral("Módulo de dados não criado"));
    return *d;
}

// Queries at each call, so a changed setting takes effect at the next print. Keys are upper-cased
// to make lookups independent of the driver's spelling. With no row for the terminal the map is
// empty, and callers then see empty text and their own defaults.
QVariantMap TDMImpressao::linhaTerminal() const
{
    TDados& d = dados();
    const QString nome = d.nometerminal.isEmpty() ? TDados::Getcomputer() : d.nometerminal;
    QSqlQuery q = d.Executa(QStringLiteral("SELECT * FROM VENDAS_TERMINAIS WHERE NOME = ?"), {nome});
    QVariantMap r;
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i).toUpper(), q.value(i));
    }
    return r;
}

QString TDMImpressao::TipoImpressora() const
{
    return linhaTerminal().value(QStringLiteral("TIPOIMPRESSORA")).toString().trimmed();
}

void TDMImpressao::ConfiguraImpressora(const QString& porta)
{
    TFiscPosPrinter& p = FiscPosPrinter1;
    // Closed before any setting changes, so the new port and model apply from the next activation.
    p.Desativar();
    m_ultimoErro.clear();
    const QVariantMap t = linhaTerminal();
    const QString tipo = t.value(QStringLiteral("TIPOIMPRESSORA")).toString().trimmed();
    const QString portaTerminal = t.value(QStringLiteral("PORTA")).toString().trimmed();
    // Type 2 takes the whole set of settings and type 3 only the port. Other types change no
    // property here, but activation is still tried.
    if (tipo == QLatin1String("2")) {
        p.Modelo = ModeloPorNome(t.value(QStringLiteral("MODELO")).toString());
        // A port given by the caller wins over the one in the terminal's row.
        p.Porta = porta.isEmpty() ? portaTerminal : porta;
        // Without a usable value the current speed stays, while the settings below return to fixed
        // defaults, such as 42 columns.
        p.Velocidade = inteiro(t.value(QStringLiteral("VELOCIDADE")), p.Velocidade);
        p.ColunasFonteNormal = inteiro(t.value(QStringLiteral("COLUNAS")), 42);
        p.LinhasEntreCupons = inteiro(t.value(QStringLiteral("LINHAS_ENTRE_CUPOM")), 5);
        p.EspacoEntreLinhas = inteiro(t.value(QStringLiteral("ESPACO_ENTRE_LINHAS")), 0);
        p.ConfigLogo.KeyCode1 = inteiro(t.value(QStringLiteral("L1")), 32);
        p.ConfigLogo.KeyCode2 = inteiro(t.value(QStringLiteral("L2")), 32);
        p.ConfigLogo.FatorX = inteiro(t.value(QStringLiteral("L3")), 1);
        p.ConfigLogo.FatorY = inteiro(t.value(QStringLiteral("L4")), 1);
    } else if (tipo == QLatin1String("3")) {
        p.Porta = porta.isEmpty() ? portaTerminal : porta;
    }
    try {
        p.Ativar();
    } catch (const EFiscException& e) {
        // Not rethrown: the caller learns of the failure from Ativo() and ImprimeTexto reports
        // this text. Errors from reading the terminal's row occur before the try and do reach the
        // caller.
        m_ultimoErro = e.Message();
        TLog::Aviso(QStringLiteral("Impressao"), QStringLiteral("impressora não ativada"), m_ultimoErro);
    }
}

void TDMImpressao::ImprimeTexto(const QString& texto, const QString& porta)
{
    TFiscPosPrinter& p = FiscPosPrinter1;
    ConfiguraImpressora(porta);
    if (!p.Ativo()) {
        // Emptied so that lines left from earlier do not come out with a later print.
        p.Buffer.clear();
        throw EFiscPosPrinterException(m_ultimoErro.isEmpty() ? QStringLiteral("Não está Ativo") : m_ultimoErro);
    }
    // Accepts both line endings: "a\r\nb" splits into "a\r" and "b", and the loop then removes the
    // CR.
    QStringList linhas = texto.split(QLatin1Char('\n'));
    for (QString& l : linhas)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    p.Buffer = linhas;
    // If asking for the cut fails, the lines just placed in the buffer are withdrawn before the
    // error goes on.
    try {
        if (!p.CortaPapel) p.CortarPapel(true);
    } catch (...) {
        p.Buffer.clear();
        throw;
    }
    p.Imprimir(QString(), false, true, true, 1);
}

QByteArray TDMImpressao::logomarca() const
{
    TDados& d = dados();
    QVariant v;
    try {
        v = d.Valor(QStringLiteral("SELECT LOGOMARCA FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {d.idEmpresa});
    } catch (...) {
        // Without the company's logo the general one of CONFIG is tried.
        IgnorarFalha(QStringLiteral("Impressao"), QStringLiteral("logomarca de VENDAS_PARAMETROS"));
    }
    // Reached after a failed query and also when the company's row is absent or its logo empty. If
    // the second query fails too, v is still empty and so is the result.
    if (v.toByteArray().isEmpty()) {
        try {
            v = d.Valor(QStringLiteral("SELECT FIRST 1 LOGOMARCA FROM CONFIG"));
        } catch (...) {
            // The receipts print without a logo.
            IgnorarFalha(QStringLiteral("Impressao"), QStringLiteral("logomarca de CONFIG"));
        }
    }
    return v.toByteArray();
}

void TDMImpressao::ImprimeLogo()
{
    const QVariantMap t = linhaTerminal();
    if (t.value(QStringLiteral("TIPOIMPRESSORA")).toString().trimmed() != QLatin1String("2")) return;
    const QByteArray logo = logomarca();
    if (logo.isEmpty()) return;
    // The column holds either the file's name or the picture itself.
    QString arquivo;
    // Short data without a zero byte may be a path, and counts as one only if that file exists.
    // Pictures normally contain zero bytes and so skip this test.
    if (logo.size() < 1024 && !logo.contains('\0')) {
        const QString nome = QString::fromUtf8(logo).trimmed();
        if (QFileInfo(nome).isFile()) arquivo = nome;
    }
    // Without a file, the data must begin with the BMP, PNG or JPEG signature to be printed as a
    // picture.
    if (arquivo.isEmpty() && !logo.startsWith("BM") && !logo.startsWith("\x89PNG") && !logo.startsWith("\xff\xd8"))
        return; // a name of a file that does not exist
    FiscPosPrinter1.ImprimirLinha(QStringLiteral("</ce>"));
    if (!arquivo.isEmpty())
        FiscPosPrinter1.ImprimirImagemArquivo(arquivo);
    else
        FiscPosPrinter1.ImprimirImagemDados(logo);
}

// Builds the page from the column counts the printer holds now, so the printer must be configured
// beforehand. Each ruler is cut to the width of its font: 42 columns end two dots after the "4".
// The ruler has 80 characters, so a wider font still shows 80.
QString TDMImpressao::TextoTeste() const
{
    static const QString regua =
        QStringLiteral("....+....1....+....2....+....3....+....4....+....5....+....6....+....7....+....8");
    const TFiscPosPrinter& p = FiscPosPrinter1;
    const int n = p.ColunasFonteNormal;
    const int e = p.ColunasFonteExpandida();
    const int c = p.ColunasFonteCondensada();
    QStringList l;
    l << QStringLiteral("</zera>") << QStringLiteral("</linha_dupla>")
      << QStringLiteral("FONTE NORMAL: %1 Colunas").arg(n) << regua.left(n)
      << QStringLiteral("<e>EXPANDIDO: %1 Colunas").arg(e) << regua.left(e)
      << QStringLiteral("</e><c>CONDENSADO: %1 Colunas").arg(c) << regua.left(c)
      << QStringLiteral("</c><n>FONTE NEGRITO</N>") << QStringLiteral("<in>FONTE INVERTIDA</in>")
      << QStringLiteral("<S>FONTE SUBLINHADA</s>") << QStringLiteral("<i>FONTE ITALICO</i>")
      << QStringLiteral("FONTE NORMAL") << QString() << QStringLiteral("TESTE DE ACENTOS. ÁÉÍÓÚáéíóú") << QString()
      << QStringLiteral("</corte_total>");
    return l.join(QLatin1Char('\n'));
}

void TDMImpressao::TestaImpressora()
{
    try {
        // ImprimeTexto configures the printer itself, but TextoTeste is evaluated before that call
        // and needs the terminal's column counts already in place.
        ConfiguraImpressora();
        ImprimeTexto(TextoTeste());
    } catch (...) {
        // The test page is best effort: the operator sees whether it came out.
        IgnorarFalha(QStringLiteral("Impressao"), QStringLiteral("página de teste"));
        // Also covers a failure inside Imprimir, which lies outside the cleanup in ImprimeTexto.
        FiscPosPrinter1.Buffer.clear();
    }
}
