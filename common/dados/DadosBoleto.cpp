// Bank-slip routines of the data module: numbering, the titles of the boleto component, the
// PDF, online registration with its report, the boleto register and remittance cancelling.
#include "common/base/Ambiente.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Boleto.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"
#include "common/dados/ExcecoesDados.h"
#include "common/db/TransacaoDados.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlRecord>
#include <stdexcept>

// ---------------------------------------------------------------------------------------------
// Component side

const QStringList& NomesLayoutBoleto()
{
    // The position in this list is the layout number: IncluiBoleto turns a stored name into its
    // index and accepts 0 to 10, the range of these eleven entries. "lCarneA5" gives 10, and a
    // name not found gives -1, which falls back to 0, "lPadrao". Inserting or reordering names
    // therefore changes what the layout numbers already stored in CBR_CONFIG select.
    static const QStringList nomes{"lPadrao",     "lCarne",          "lFatura",      "lPadraoEntrega",
                                   "lReciboTopo", "lPadraoEntrega2", "lFaturaDetal", "lTermica80mm",
                                   "lPadraoPIX",  "lPrestaServicos", "lCarneA5"};
    return nomes;
}

// Takes ownership of the component. A null pointer is replaced by the substitute, so the routines
// that call FiscBoleto() need no null test of their own.
TdmForte::TdmForte(std::unique_ptr<TFiscBoleto> boleto) : m_boleto(std::move(boleto))
{
    if (!m_boleto) m_boleto = std::make_unique<TFiscBoletoSubstituto>();
}

// The substitute does no bank calculation: the document number stands in both for the bar code
// and, in MontarNossoNumero, for the bank's own number.
QString TFiscBoletoSubstituto::MontarCodigoBarras(const TTituloBoleto& titulo)
{
    return titulo.NumeroDocumento;
}
QString TFiscBoletoSubstituto::MontarNossoNumero(const TTituloBoleto& titulo)
{
    return titulo.NumeroDocumento;
}

// Writes the titles one below the other as plain text: three fixed lines, then the title's
// Detalhamento lines, then a blank one. An empty list is refused before the writer is created, so
// no empty file appears.
void TFiscBoletoSubstituto::GerarPDF(const QString& arquivo)
{
    if (ListadeBoletos.isEmpty()) throw EDados("Nenhum boleto na lista.");
    QPdfWriter pdf(arquivo);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one drawing unit is one point. An A4 page is about 842 points high,
    // which is why 800 works below as the limit for the last line.
    pdf.setResolution(72);
    QPainter p;
    if (!p.begin(&pdf)) throw EDados(QStringLiteral("Não foi possível criar o arquivo ") + arquivo);
    int y = 40;
    for (const TTituloBoleto& t : ListadeBoletos) {
        const QStringList linhas{
            QStringLiteral("Documento %1 - vencimento %2").arg(t.NumeroDocumento, t.Vencimento.toString("dd/MM/yyyy")),
            QStringLiteral("Pagador: %1 (%2)").arg(t.Sacado.NomeSacado, t.Sacado.CNPJCPF),
            QStringLiteral("Valor: R$ %1").arg(t.ValorDocumento.toString(2)),
        };
        for (const QString& l : linhas + t.Detalhamento) {
            // Tested before each line and not per title, so a title may continue on the next page.
            // Starting at 40 with steps of 16, the 48th line falls at 792 and the next, at 808,
            // opens a new page.
            if (y > 800) {
                pdf.newPage();
                y = 40;
            }
            p.drawText(40, y, l);
            y += 16;
        }
        y += 16;
    }
    p.end();
}

// ---------------------------------------------------------------------------------------------

namespace {

// An invalid date gives an empty text, so absent dates appear as blanks in the report and in file
// names.
QString dataTexto(const QDate& d, const char* formato = "dd/MM/yyyy")
{
    return d.isValid() ? d.toString(formato) : QString();
}
QString dataHoraTexto(const QDateTime& d)
{
    return d.isValid() ? d.toString("dd/MM/yyyy hh:mm:ss") : QString();
}

// Amounts as the program writes numbers: decimal comma, no grouping, no trailing zeros.
QString numeroTexto(Currency v)
{
    // "12.5000" becomes "12,5" and "1500.0000" becomes "1500". Zeros are cut only when there is a
    // decimal point; otherwise a plain "1500" would shrink to "15".
    QString s = v.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s.replace(QLatin1Char('.'), QLatin1Char(','));
}

// A date typed in the program's format; invalid (no date) when empty or unreadable.
QDate lerData(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    // Tried in this order so that a four-digit year is recognised first. The two-digit form is the
    // last resort because its century has to be decided here.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "dd/MM/yy"}) {
        QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid()) {
            // Qt reads a two-digit year as 19xx. Years before 1950 move up a century: "05/03/25"
            // is read as 1925 and becomes 2025, while "05/03/75" stays in 1975.
            if (QLatin1String(f) == QLatin1String("dd/MM/yy") && d.year() < 1950) d = d.addYears(100);
            return d;
        }
    }
    return {};
}

// The result has exactly two characters: longer text is cut to its first two, and shorter text is
// filled with zeros on the right, so "5" gives "50" and an empty text gives "00".
QString instrucao(const QString& s)
{
    const QString t = s.trimmed();
    return t.size() >= 2 ? t.left(2) : t.leftJustified(2, QLatin1Char('0'));
}

// Used for the payer's CNPJ or CPF, where letters are kept as well as digits: "12.abc.345/01de-35"
// becomes "12ABC34501DE35". The ranges are plain ASCII, so accented letters and punctuation are
// dropped.
QString soLetrasEDigitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')))
            r += c.toUpper();
    return r;
}

// Used for the postal code: "12345-678" becomes "12345678".
QString soDigitos(const QString& s)
{
    QString r;
    for (const QChar c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

// A part of a file name taken from data: letters, digits, '-' and '_' only.
QString parteDeNome(const QString& s)
{
    // Characters are replaced one for one and not dropped, so the length stays the same: "123/1"
    // becomes "123_1". Slashes and dots cannot survive, which keeps the part from naming another
    // folder.
    QString r;
    for (const QChar c : s)
        r += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
                 ? c
                 : QLatin1Char('_');
    return r;
}

void erroBoleto(const QString& inicio, const QString& mensagem)
{
    TDialogo::Erro(QStringLiteral("Boleto"), inicio + QStringLiteral("\r\nFalha: \r\n") + mensagem);
}

// The name matches if it contains one of these words anywhere, in upper or lower case:
// "access_token" and "Client-Id" both count.
bool chaveSecreta(const QString& chave)
{
    static const QRegularExpression re(QStringLiteral("token|secret|senha|password|passwd|authorization|autenticacao|"
                                                      "api[_-]?key|client[_-]?id|credencia|certificado"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(chave).hasMatch();
}

// Works on copies and walks down through objects and arrays. Array elements have no key of their
// own, so they are masked only through the objects inside them.
QJsonValue mascaraJson(const QJsonValue& v)
{
    if (v.isObject()) {
        QJsonObject o = v.toObject();
        // Under a matching key the whole value is replaced, even when it is an object or an array.
        // A null stays null, so the report still shows that the bank sent nothing there.
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = chaveSecreta(it.key()) && !it.value().isNull() ? QJsonValue(QStringLiteral("***"))
                                                                        : mascaraJson(it.value());
        return o;
    }
    if (v.isArray()) {
        QJsonArray a = v.toArray();
        for (auto it = a.begin(); it != a.end(); ++it) *it = mascaraJson(*it);
        return a;
    }
    return v;
}

// The bank's raw answer without its credentials.
QString jsonSemSegredos(const QString& json)
{
    if (json.trimmed().isEmpty()) return json;
    QJsonParseError e;
    const QJsonDocument d = QJsonDocument::fromJson(json.toUtf8(), &e);
    if (e.error == QJsonParseError::NoError && (d.isObject() || d.isArray())) {
        // The answer is rebuilt from the parsed tree, so spacing and key order may differ from
        // what the bank sent; only the content is meant to be compared.
        const QJsonValue m = mascaraJson(d.isObject() ? QJsonValue(d.object()) : QJsonValue(d.array()));
        return QString::fromUtf8(
            (m.isObject() ? QJsonDocument(m.toObject()) : QJsonDocument(m.toArray())).toJson(QJsonDocument::Compact));
    }
    // Not JSON: mask "key": "value" and key=value pairs of secret names as well as possible.
    static const QRegularExpression par(
        QStringLiteral(
            "(\"?[A-Za-z_\\-]*(?:token|secret|senha|password|authorization)[A-Za-z_\\-]*\"?\\s*[:=]\\s*)(\"[^\"]*\"|[^\\s,&}]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QString r = json;
    // The first group keeps the name and its separator and only the value is replaced. An unquoted
    // value ends at a space, comma, ampersand or closing brace: senha=abc&x=1 becomes
    // senha="***"&x=1.
    r.replace(par, QStringLiteral("\\1\"***\""));
    static const QRegularExpression bearer(QStringLiteral("(Bearer|Basic)\\s+[A-Za-z0-9._~+/=\\-]+"),
                                           QRegularExpression::CaseInsensitiveOption);
    r.replace(bearer, QStringLiteral("\\1 ***"));
    return r;
}

// Only the last suffix is removed, so "prog.v2.exe" gives "prog.v2". The fixed name serves when no
// application object exists, because Qt cannot tell the program's path then.
QString nomeDoExecutavel()
{
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString base = QFileInfo(exe).completeBaseName();
    return base.isEmpty() ? QStringLiteral("Zorovezida") : base;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Numbering

int TDados::RetornoNumeroBoleto()
{
    // Gives the highest boleto number plus one, 1204 leading to 1205. With no numbered boleto yet,
    // the starting number comes from the CBR_CONFIG row of the lowest ID_EMPRESA: 500 starts at
    // 500, while null, zero or a negative value starts at 1. It only reads; a number counts as
    // used once a row of TIPO 'B' stores it.
    const QVariant maior = Valor(QStringLiteral("SELECT MAX(NBOLETO) FROM CRECEBER WHERE TIPO = 'B'"));
    const int n = maior.isNull() ? 0 : maior.toInt();
    if (n != 0) return n + 1;
    const QVariant primeiro = Valor(QStringLiteral("SELECT FIRST 1 NUMERO_BOLETO FROM CBR_CONFIG ORDER BY ID_EMPRESA"));
    const int inicial = primeiro.isNull() ? 0 : primeiro.toInt();
    return inicial >= 1 ? inicial : 1;
}

// Turns a receivable into a boleto and gives it the next number. Calling it again for the same
// receivable changes nothing, as the number already given is kept.
void TDados::UpdateTipoBoleto(int Codigo)
{
    const QVariant atual = Valor(QStringLiteral("SELECT NBOLETO FROM CRECEBER WHERE CODIGO = ?"), {Codigo});
    // An invalid QVariant also reports itself as null, so the validity test is what tells a
    // missing row from a row whose NBOLETO is empty.
    if (!atual.isValid() || !atual.isNull()) return; // no receivable, or it has a number already
    // The condition on NBOLETO repeats the test at the moment of writing, so a number stored since
    // the read above is not overwritten.
    Executa(QStringLiteral("UPDATE CRECEBER SET TIPO = 'B', NBOLETO = ? WHERE CODIGO = ? AND NBOLETO IS NULL"),
            {RetornoNumeroBoleto(), Codigo});
    Commit();
}

// ---------------------------------------------------------------------------------------------
// Remittances

QString TDados::PastaRemessa() const
{
    // The folder is joined without a separator, here and in the other paths of this module, so
    // m_pastaExe must end with a slash.
    return m_pastaRemessa.isEmpty() ? m_pastaExe + QStringLiteral("Boleto/Remessa") : m_pastaRemessa;
}

// True means that no such file is left: it was deleted, the path was empty, or it did not exist.
// False means that the file is still there, either outside the known folders or impossible to
// delete.
bool TDados::ApagaArquivoDeRemessa(const QString& Caminho)
{
    if (Caminho.trimmed().isEmpty()) return true;
    const QFileInfo arquivo(Caminho.trimmed());
    if (!arquivo.exists()) return true;

    // The default or configured folder always counts; the DIRENVIA folders of all companies are
    // added to it, since a remittance may have been written for any of them.
    QStringList pastas{PastaRemessa()};
    try {
        QSqlQuery q = Executa(QStringLiteral("SELECT DIRENVIA FROM CBR_CONFIG WHERE DIRENVIA IS NOT NULL"));
        while (q.next()) pastas << q.value(0).toString().trimmed();
    } catch (...) {
        // Without the configured folders only the default one counts: fewer files may go.
        IgnorarFalha(QStringLiteral("Boleto"), QStringLiteral("pastas de remessa de CBR_CONFIG"));
    }
    // Symbolic links and ".." resolved: only a regular file really inside a remittance folder.
    const QString real = arquivo.canonicalFilePath();
    bool dentro = false;
    if (arquivo.isFile() && !real.isEmpty()) {
        for (const QString& p : pastas) {
            if (p.isEmpty()) continue;
            // The canonical path is empty for a folder that does not exist. Without the test
            // below, the prefix would be a bare slash, which any absolute Unix path starts with.
            const QString pasta = QFileInfo(p).canonicalFilePath();
            // The added slash makes the comparison stop at a folder boundary: a file in
            // "/x/Remessa2" does not pass for one inside "/x/Remessa".
            if (!pasta.isEmpty() && real.startsWith(pasta + QLatin1Char('/'))) dentro = true;
        }
    }
    if (!dentro) {
        TLog::Aviso(QStringLiteral("Boleto"), QStringLiteral("arquivo de remessa fora da pasta de remessas mantido"),
                    Caminho);
        return false;
    }
    // The resolved path is removed, the same one that was compared with the folders, and not the
    // path as it was given.
    if (!QFile::remove(real)) {
        TLog::Erro(QStringLiteral("Boleto"), QStringLiteral("arquivo de remessa não apagado"), Caminho);
        return false;
    }
    return true;
}

// Arquivo holds the remittance's UUID, despite its name. The remittance is marked as cancelled
// even when its file could not be deleted; the result speaks only of the file.
bool TDados::DeletaRemessa(const QString& Caminho, const QString& Arquivo)
{
    const bool apagado = ApagaArquivoDeRemessa(Caminho);
    // The cast gives the parameter a wide type of its own. In Firebird it would otherwise take the
    // column's length, and a longer text would raise an error instead of matching no row.
    Executa(
        QStringLiteral("UPDATE CBR_REMESSA SET CANCELADA = 'S' WHERE ID_CBR_REMESSA_UUID = CAST(? AS VARCHAR(8000))"),
        {Arquivo});
    Commit();
    return apagado;
}

// ---------------------------------------------------------------------------------------------
// Titles

void TDados::ZerarListaBoleto(TdmForte& dm)
{
    // GerarBoleto names its file after the first title and GravarNoGerenciadorBoleto records that
    // title, so old titles must be cleared before a new boleto is added.
    dm.FiscBoleto().ListadeBoletos.clear();
}

// Prepares the component before titles are added. Its settings come from a file beside the
// program, named after the executable; if that file is absent, the component keeps the settings it
// has. The layout is bound only when none is bound yet, so repeated calls are harmless to it.
void TDados::CarregarParametrosBoleto(TdmForte& dm)
{
    TFiscBoleto& b = dm.FiscBoleto();
    const QString ini = m_pastaExe + nomeDoExecutavel() + QStringLiteral("_Boleto.ini");
    if (QFile::exists(ini)) b.LerConfiguracao(ini);
    if (!b.LayoutVinculado()) b.VincularLayout();
    // Set last, so the log folder is this one whatever the steps above left in it.
    b.PastaLog = m_pastaExe + QStringLiteral("Boleto/Logs");
}

// Builds one title from the payer's row, the company's boleto settings and the arguments, and
// appends it as the last step. On a failure the user sees the message, the result is false and the
// list is as it was, though CodBarras may already be filled.
bool TDados::IncluiBoleto(TdmForte& dm, int iCodCliente, const QDate& dtVencimento, const QString& NumDocumento,
                          Currency rValor, Currency rVlrJuros, Currency rVlrDesconto, Currency rVlrAbatimento,
                          Currency rPercMulta, const QString& dtJuros, const QString& dtDesconto,
                          const QString& dtAbatimento, const QString& dtProtesto, const QString& sInstrucao01,
                          const QString& sInstrucao02, const QDate& dtEmissao, QString& CodBarras)
{
    try {
        QSqlQuery pagador = Executa(QStringLiteral("SELECT RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP "
                                                   "FROM PESSOA WHERE CODIGO = ?"),
                                    {iCodCliente});
        // A boleto needs its payer: without one nothing is added, and the caller is told.
        if (!pagador.next()) throw EDados(QStringLiteral("Cliente %1 não encontrado.").arg(iCodCliente));
        const auto campo = [&pagador](int i) {
            return pagador.value(i).isNull() ? QString() : pagador.value(i).toString().trimmed();
        };

        // These defaults hold when neither settings table has a row for the company. CBR_CONFIG
        // keeps "DM" when its own kind is blank, but a BOLETO_PARAMETROS row replaces it even with
        // a blank.
        QString especie = QStringLiteral("DM"), carteira, local;
        bool aceite = false, verso = false;
        int layout = 0;
        // BOLETO_PARAMETROS comes first, and CBR_CONFIG is read only when it has no row. The two
        // store things differently: acceptance is the word "SIM" here but any text starting with S
        // there, and the layout is a name here but a number there.
        QSqlQuery par = Executa(QStringLiteral("SELECT FIRST 1 ESPECIE_DOCTO, ACEITE, CARTEIRA, MS_LOCAL_PAGAMENTO, "
                                               "IMP_VERSO_FATURA, LAYOUT FROM BOLETO_PARAMETROS WHERE FK_EMPRESA = ?"),
                                {idEmpresa});
        if (par.next()) {
            especie = par.value(0).toString();
            aceite = par.value(1).toString().trimmed() == QLatin1String("SIM");
            carteira = par.value(2).toString();
            local = par.value(3).toString();
            verso = par.value(4).toString().trimmed() == QLatin1String("S");
            layout = NomesLayoutBoleto().indexOf(par.value(5).toString().trimmed());
        } else {
            QSqlQuery cbr =
                Executa(QStringLiteral("SELECT FIRST 1 ESPECIEDOC, COBACEITE, CARTEIRA, LOCALPAGTO, LAYOUT_IMPRESSAO "
                                       "FROM CBR_CONFIG WHERE ID_EMPRESA = ?"),
                        {idEmpresa});
            if (cbr.next()) {
                if (!cbr.value(0).toString().trimmed().isEmpty()) especie = cbr.value(0).toString().trimmed();
                aceite = cbr.value(1).toString().trimmed().left(1).toUpper() == QLatin1String("S");
                carteira = cbr.value(2).toString().trimmed();
                local = cbr.value(3).toString();
                layout = cbr.value(4).isNull() ? 0 : cbr.value(4).toInt();
            }
        }
        // Catches both a name not found, which is -1, and a number outside the list, so that the
        // title carries a layout NomesLayoutBoleto knows.
        if (layout < 0 || layout > 10) layout = 0;

        TFiscBoleto& b = dm.FiscBoleto();
        TTituloBoleto t;
        t.Vencimento = dtVencimento;
        t.DataDocumento = dtEmissao;
        t.NumeroDocumento = NumDocumento;
        t.EspecieDoc = especie;
        t.Aceite = aceite ? TAceiteTitulo::atSim : TAceiteTitulo::atNao;
        t.DataProcessamento = TAmbiente::Atual().Agora();
        t.Carteira = carteira;
        t.ValorDocumento = rValor;
        t.Sacado.NomeSacado = campo(0);
        t.Sacado.CNPJCPF = soLetrasEDigitos(campo(1));
        t.Sacado.Logradouro = campo(2);
        t.Sacado.Numero = campo(3);
        t.Sacado.Bairro = campo(4);
        t.Sacado.Cidade = campo(5);
        t.Sacado.UF = campo(6);
        t.Sacado.CEP = soDigitos(campo(7));
        t.ValorAbatimento = rVlrAbatimento;
        t.LocalPagamento = local;
        t.ValorMoraJuros = rVlrJuros;
        t.ValorDesconto = rVlrDesconto;
        // These four dates arrive as typed text. An empty or unreadable one becomes an invalid
        // date, which GravarNoGerenciadorBoleto later stores as NULL.
        t.DataMoraJuros = lerData(dtJuros);
        t.DataDesconto = lerData(dtDesconto);
        t.DataAbatimento = lerData(dtAbatimento);
        t.DataProtesto = lerData(dtProtesto);
        t.PercentualMulta = rPercMulta;
        t.CodigoMoraJuros = TCodigoMoraJuros::cjIsento;
        t.OcorrenciaOriginal = TTipoOcorrencia::toRemessaBaixar;
        t.Instrucao1 = instrucao(sInstrucao01);
        t.Instrucao2 = instrucao(sInstrucao02);
        t.QtdePagamentoParcial = 1;
        t.TipoPagamento = TTipoPagamento::tpNao_Aceita_Valor_Divergente;
        t.Layout = layout;

        // The bar code goes back to the caller and is not kept in the title here, which is why
        // GravarNoGerenciadorBoleto asks for it again as an argument. NossoNumero, in contrast,
        // travels with the title.
        CodBarras = b.MontarCodigoBarras(t);
        t.NossoNumero = b.MontarNossoNumero(t);
        // For this bank alone the title also carries the document number, cut to 15 characters,
        // and a payment limit equal to the due date.
        if (b.TipoCobranca() == TTipoCobranca::cobBancoInter) {
            t.SeuNumero = NumDocumento.left(15);
            t.DataLimitePagto = dtVencimento;
        }
        // Only the detailed invoice layout gets descriptive lines. The amount is rounded to cents
        // and written the Brazilian way, such as 1.234,50.
        if (layout == lFaturaDetal) {
            QLocale br(QLocale::Portuguese, QLocale::Brazil);
            t.Detalhamento << QStringLiteral("Referente ao documento ") + NumDocumento +
                                  QStringLiteral(" com vencimento em ") + dataTexto(dtVencimento)
                           << QStringLiteral("Valor do documento: R$ ") +
                                  br.toString(rValor.roundCents().toDouble(), 'f', 2);
        }
        try {
            const QVariant logo = Valor(QStringLiteral("SELECT LOGOMARCA FROM EMPRESA WHERE CODIGO = ?"), {idEmpresa});
            const QByteArray bytes = logo.toByteArray();
            if (!bytes.isEmpty()) {
                // One fixed file is rewritten for each title added. QSaveFile puts it in place
                // only at commit, so an incomplete write leaves the former image, and the title
                // points to the logo only after a complete one.
                const QString arquivo = m_pastaExe + QStringLiteral("fisc_logo.jpg");
                QSaveFile f(arquivo);
                if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
                    t.ArquivoLogoEmp = arquivo;
            }
        } catch (...) {
            // A slip without the company's logo is still a valid slip.
            IgnorarFalha(QStringLiteral("Boleto"), QStringLiteral("logomarca da empresa"));
        }
        t.Verso = verso;
        b.ListadeBoletos.append(t);
        return true;
    } catch (const std::exception& e) {
        erroBoleto(QStringLiteral("Falha ao incluir Boleto."), QString::fromUtf8(e.what()));
        return false;
    }
}

// Puts all the titles of the list in one PDF, named after the first. It shows no dialog: a failure
// is reported in sErro, which is left untouched on success, so the caller must pass it empty to be
// able to test it.
void TDados::GerarBoleto(TdmForte& dm, QString& sPath, QString& sErro, bool bImprimir)
{
    try {
        TFiscBoleto& b = dm.FiscBoleto();
        if (b.ListadeBoletos.isEmpty()) throw EDados("Nenhum boleto na lista.");
        const QDate hoje = TAmbiente::Atual().Agora().date();
        // The folder follows the month of issue and not the due date: a boleto made in March 2025
        // goes to Boleto/032025.
        const QString pasta = m_pastaExe + QStringLiteral("Boleto/") + hoje.toString(QStringLiteral("MMyyyy"));
        if (!QDir().mkpath(pasta)) throw EDados(QStringLiteral("Não foi possível criar a pasta ") + pasta);
        const TTituloBoleto& t = b.ListadeBoletos.first();
        // The parts come from the title: only safe characters reach the file name.
        const QString nome = QStringLiteral("Boleto_") + parteDeNome(t.NumeroDocumento) + QLatin1Char('_') +
                             dataTexto(t.Vencimento, "ddMMyyyy") + QLatin1Char('_') + parteDeNome(t.Sacado.CNPJCPF) +
                             QStringLiteral(".pdf");
        const QString arquivo = pasta + QLatin1Char('/') + nome;
        b.GerarPDF(arquivo);
        // Filled only once the PDF is written, and before printing. If printing fails, sPath and
        // sErro are both set and the file remains usable.
        sPath = arquivo;
        if (bImprimir) b.Imprimir();
    } catch (const std::exception& e) {
        sErro = QStringLiteral("Falha ao Gerar Boleto.\r\nFalha: \r\n") + QString::fromUtf8(e.what());
    }
}

// Sends the whole list and writes the bank's answers to a report of key=value lines. True needs
// every answer to be free of rejections and the report to be saved; false can therefore also
// follow a registration the bank has answered.
bool TDados::RegistraBoleto(TdmForte& dm)
{
    try {
        TFiscBoleto& b = dm.FiscBoleto();
        b.OperacaoWeb = TOperacaoWeb::tpInclui;
        const QList<TRetornoRegistro> respostas = b.EnviarBoleto();
        // No answer means nothing is known to be registered.
        if (respostas.isEmpty()) throw EDados("O banco não respondeu ao registro dos boletos.");

        QStringList l;
        const auto kv = [&l](const QString& k, const QString& v) { l << k + QLatin1Char('=') + v; };
        bool ok = true;
        for (const TRetornoRegistro& r : respostas) {
            // One bad answer makes the result false, but the loop goes on so that the report
            // covers them all. A code of 299 passes and 300 does not; a code of 0 passes as well.
            if (!r.Rejeicoes.isEmpty() || r.HTTPResultCode > 299) ok = false;
            kv("Cod_Retorno", r.CodRetorno);
            kv("Msg_Retorno", r.MsgRetorno);
            kv("Ori_Retorno", r.OriRetorno);
            kv("HTTP_Result", QString::number(r.HTTPResultCode));
            // Line breaks inside the answer become spaces, since the report holds one key on each
            // line.
            kv("JSON", jsonSemSegredos(r.JSON).replace(QRegularExpression("[\r\n]+"), " "));
            for (int i = 0; i < r.Rejeicoes.size(); ++i) {
                const TRejeicaoBoleto& j = r.Rejeicoes.at(i);
                // Rejections are numbered from zero within each answer, so the first is
                // [Rejeicao0] and the count starts again with the next answer.
                l << QStringLiteral("[Rejeicao%1]").arg(i);
                kv("Campo", j.Campo);
                kv("Codigo", j.Codigo);
                kv("Versao", j.Versao);
                kv("Mensagem", j.Mensagem);
                kv("Ocorrencia", j.Ocorrencia);
                kv("Valor", j.Valor);
            }
            l << "HEADER";
            kv("Versao", r.Header.Versao);
            // Shows only whether the field came filled, never its value.
            kv("Autenticacao", r.Header.Autenticacao.isEmpty() ? QString() : QStringLiteral("***"));
            kv("Usuario_Servico", r.Header.Usuario_Servico);
            kv("Usuario", r.Header.Usuario);
            kv("Operacao", r.Header.Operacao);
            kv("Indice", QString::number(r.Header.Indice));
            kv("Sistema_Origem", r.Header.Sistema_Origem);
            kv("Agencia", r.Header.Agencia);
            kv("ID_Origem", r.Header.ID_Origem);
            kv("Data_Hora", dataHoraTexto(r.Header.Data_Hora));
            kv("ID_Processo", r.Header.ID_Processo);
            l << "DADOS";
            kv("Excessao", r.Excecao);
            l << "CONTROLE_NEGOCIAL";
            kv("Origem_Retorno", r.ControleNegocial.Origem_Retorno);
            kv("NSU", r.ControleNegocial.NSU);
            kv("Cod_Retorno", r.ControleNegocial.Cod_Retorno);
            kv("Msg_Retorno", r.ControleNegocial.Msg_Retorno);
            l << "COMPROVANTE";
            kv("Data", dataTexto(r.Comprovante.Data));
            kv("Hora", r.Comprovante.Hora);
            l << "ID_BOLETO";
            kv("Codigo_Barras", r.IDBoleto.CodBarras);
            kv("Linha_Digitavel", r.IDBoleto.LinhaDig);
            kv("Nosso_Numero", r.IDBoleto.NossoNum);
            kv("URL", r.IDBoleto.URL);
            l << "CONSULTA_BOLETO";
            kv("Numero_Documento", r.ConsultaBoleto.NumeroDocumento);
            kv("Data_Vencimento", dataTexto(r.ConsultaBoleto.DataVencimento));
            kv("Valor", numeroTexto(r.ConsultaBoleto.ValorDocumento));
            const auto& t = r.TituloRet;
            // The title's section depends on the bar code: an answer whose returned title has none
            // gets no TITULO_RETORNO block.
            if (!t.CodBarras.isEmpty()) {
                l << "TITULO_RETORNO";
                kv("vencimento_titulo", dataTexto(t.Vencimento));
                kv("tipo_carteira_titulo", t.Carteira);
                kv("nosso_numero", t.NossoNumero);
                kv("seu_numero", t.SeuNumero);
                kv("especie", t.EspecieDoc);
                kv("codigo_barras", t.CodBarras);
                kv("numero_linha_digitavel", t.LinhaDig);
                kv("local_pagamento", t.LocalPagamento);
                kv("data_processamento", dataTexto(t.DataProcessamento));
                kv("data_emissao", dataTexto(t.DataDocumento));
                kv("uso_banco", t.UsoBanco);
                kv("valor_titulo", numeroTexto(t.ValorDocumento));
                kv("valor_desconto", numeroTexto(t.ValorDesconto));
                kv("valor_outra_deducao", numeroTexto(t.ValorDespesaCobranca));
                kv("valor_juro_multa", numeroTexto(t.ValorMoraJuros));
                kv("valor_outro_acrescimo", numeroTexto(t.ValorOutrosCreditos));
                kv("valor_total_cobrado", numeroTexto(t.ValorPago));
                kv("texto_informacao_cliente_beneficiario", t.Informativo);
            }
        }
        QDir().mkpath(m_pastaExe + QStringLiteral("Boleto"));
        // The report has a fixed name, so each registration replaces the one before. The former
        // report stays until commit succeeds.
        QSaveFile f(m_pastaExe + QStringLiteral("Boleto/RetornoRegistro.txt"));
        if (!f.open(QIODevice::WriteOnly)) throw EDados(f.errorString());
        // Access is narrowed to the owner before any text is written, as the report names payers
        // and amounts.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray texto = (l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
        if (f.write(texto) != texto.size() || !f.commit()) throw EDados("relatório de registro não gravado");
        return ok;
    } catch (const std::exception& e) {
        erroBoleto(QStringLiteral("Falha ao registrar Boleto."), QString::fromUtf8(e.what()));
        return false;
    }
}

// Records the first title of the list in the boleto register, with the PDF path and the keys given
// by the caller. A failure is shown to the user and not passed on, so the caller cannot tell it
// from a success.
void TDados::GravarNoGerenciadorBoleto(TdmForte& dm, const QString& sOrigem, const QString& sPath, int iCodCReceber,
                                       int iCodNFeFatura, const QString& CodigoBarras)
{
    Q_UNUSED(sOrigem);
    try {
        TFiscBoleto& b = dm.FiscBoleto();
        if (b.ListadeBoletos.isEmpty()) throw EDados("Nenhum boleto na lista.");
        const TTituloBoleto& t = b.ListadeBoletos.first();
        // An invalid date becomes an empty QVariant, which is bound as NULL.
        const auto data = [](const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); };
        // Opened before the key is taken, so that the new key and the row that uses it belong to
        // the same transaction. Confirma is reached only when both have succeeded.
        TransacaoDados tr(Conexao());
        const int codigo = ChaveNova(*this, QStringLiteral("BOLETO_GERENCIADOR"));
        // The values are matched by position: 29 of them for 30 columns, as RETORNO_WEB_SERVICE is
        // a fixed empty text. A new column needs its name, its mark and its value at the same
        // place in all three lists. The casts bring the amounts and the fine percentage to four
        // decimals.
        Executa(
            QStringLiteral(
                "INSERT INTO BOLETO_GERENCIADOR (CODIGO, NOSSO_NUMERO, LINHA_DIGITAVEL, VENCIMENTO, DATA_DOCUMENTO, "
                "DATA_PROCESSAMENTO, NUMERO_DOCUMENTO, VALOR_DOCUMENTO, VALOR_ABATIMENTO, VALOR_MORA_JUROS, VALOR_DESCONTO, "
                "DATA_MORA_JUROS, DATA_DESCONTO, DATA_ABATIMENTO, DATA_PROTESTO, PERCENTUAL_MULTA, SACADO_NOME_SACADO, "
                "SACADO_CNPJCPF, SACADO_LOGRADOURO, SACADO_NUMERO, SACADO_BAIRRO, SACADO_CIDADE, SACADO_UF, SACADO_CEP, "
                "INSTRUCAO1, INSTRUCAO2, PATH_PDF_BOLETO, FK_CRECEBER, FK_NFE_FATURA, RETORNO_WEB_SERVICE) VALUES "
                "(?, ?, ?, ?, ?, ?, ?, CAST(? AS NUMERIC(18,4)), CAST(? AS NUMERIC(18,4)), CAST(? AS NUMERIC(18,4)), "
                "CAST(? AS NUMERIC(18,4)), ?, ?, ?, ?, CAST(? AS NUMERIC(18,4)), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '')"),
            {codigo,
             t.NossoNumero,
             CodigoBarras,
             data(t.Vencimento),
             data(t.DataDocumento),
             data(t.DataProcessamento.date()),
             t.NumeroDocumento,
             t.ValorDocumento.toVariant(),
             t.ValorAbatimento.toVariant(),
             t.ValorMoraJuros.toVariant(),
             t.ValorDesconto.toVariant(),
             data(t.DataMoraJuros),
             data(t.DataDesconto),
             data(t.DataAbatimento),
             data(t.DataProtesto),
             t.PercentualMulta.toVariant(),
             t.Sacado.NomeSacado,
             t.Sacado.CNPJCPF,
             t.Sacado.Logradouro,
             t.Sacado.Numero,
             t.Sacado.Bairro,
             t.Sacado.Cidade,
             t.Sacado.UF,
             t.Sacado.CEP,
             t.Instrucao1,
             t.Instrucao2,
             sPath,
             iCodCReceber,
             iCodNFeFatura});
        tr.Confirma();
    } catch (const std::exception& e) {
        erroBoleto(QStringLiteral("Falha ao Gravar no Gerenciador de Boleto."), QString::fromUtf8(e.what()));
    }
}
