// The NF-e form's commands besides the save: the print panel, the help answers, the e-mail of an
// authorised NF-e and the starting values of a new carrier.
#include "backoffice/nfe/EdicaoNFe.h"

#include "backoffice/nfe/MontagemNFe.h"
#include "backoffice/nfe/TextoNFe.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

namespace {

using uTextoNFe::kModulo;
using uTextoNFe::texto;
using uTextoNFe::u;

} // namespace

// --- Print panel -------------------------------------------------------------------------------------

namespace {

// The A4 DANFE printer of the module set up for the panel: PATHPDF, NCOPIAS copies, the layout.
TFiscNFeDANFeRL& prepararDanfe(TdmNFe& dm, TFiscTipoImpressao layout)
{
    // Path, copies, layout and Cancelada are set again on each call, so a value left in them by an
    // earlier command does not carry over. The tax totals are not set here; each caller fills them
    // in before it prints.
    dm.ImpressoraA4NFe(QStringLiteral("NFe"));
    TFiscNFeDANFeRL& d = dm.FiscNFeDANFeRL1;
    const TParametrosNFe& p = dm.Parametros();
    d.SetPathPDF(p.TextoConfig(QStringLiteral("PATHPDF")).trimmed());
    // Empty or non-numeric text converts to 0 and is raised to one copy; "3" stays 3.
    d.SetNumCopias(qMax(1, p.TextoConfig(QStringLiteral("NCOPIAS")).trimmed().toInt()));
    d.SetTipoDANFE(layout);
    d.Cancelada = false;
    return d;
}

// Leaves the module holding the notes of this XML, or throws with the list empty. Callers can
// therefore print straight afterwards without testing anything.
void carregarXml(TdmNFe& dm, const QString& xml)
{
    TNotasFiscais& notas = dm.FiscNFe.NotasFiscais();
    // Emptied first so that a note from an earlier command is not printed along with this one.
    notas.Clear();
    bool ok = false;
    try {
        ok = !xml.trimmed().isEmpty() && notas.LoadFromString(xml) && notas.Count() > 0;
    } catch (const std::exception&) {
        // A parser exception is treated like empty text or a load without notes, so the user gets
        // the same message in all three cases.
        ok = false;
    }
    if (!ok) {
        notas.Clear();
        throw EEdicaoNFe(u("Não há XML gravado para esta NF-e - nada a imprimir."));
    }
}

} // namespace

// Prints the portrait DANFE from the stored XML, for situations "2" and "7" only. Both go to the
// printer; "2" also gets the PDF and the XML file.
void TEdicaoNFe::ImprimirNormal()
{
    TdmNFe& dm = moduloNFe();
    const QString s = Situacao();
    TFiscNFeDANFeRL& d = prepararDanfe(dm, TFiscTipoImpressao::tiRetrato);
    // Other situations leave quietly: no message, no print and no log line.
    if (s != QLatin1String("2") && s != QLatin1String("7")) return;
    carregarXml(dm, m_master->TextoCru("XML"));
    // The three tax totals come from the note's row, not from the XML just loaded, and have to be
    // in place before Imprimir.
    d.vTribFed = m_master->Moeda("TRIB_FED");
    d.vTribEst = m_master->Moeda("TRIB_EST");
    d.vTribMun = m_master->Moeda("TRIB_MUN");
    dm.FiscNFe.NotasFiscais().Imprimir();
    // Switched only after the paper print, which still ran with PATHPDF; the PDF below goes to the
    // PATHPDF_NFE folder.
    d.SetPathPDF(dm.Parametros().TextoConfig(QStringLiteral("PATHPDF_NFE")).trimmed());
    if (s == QLatin1String("2")) {
        dm.FiscNFe.NotasFiscais().ImprimirPDF();
        try {
            // The DANFE is already printed at this point, so a failure to store the XML is logged
            // and the command still completes.
            if (!dm.FiscNFe.NotasFiscais().GravarXML())
                TLog::Aviso(kModulo, QStringLiteral("impressao normal"), QStringLiteral("XML nao gravado"));
        } catch (const std::exception& e) {
            TLog::Erro(kModulo, QStringLiteral("impressao normal: gravar XML"), QString::fromUtf8(e.what()));
        }
    }
    TLog::Info(kModulo, QStringLiteral("DANFE impresso"), QStringLiteral("NF-e ") + m_master->Texto("NUMERO"));
}

// Writes both documents to paths chosen by the caller, without printing and without limiting the
// situation. Missing XML throws before either file is opened, so existing files are then left
// untouched.
void TEdicaoNFe::GravarDanfeEXml(const QString& pdf, const QString& xml)
{
    TdmNFe& dm = moduloNFe();
    TFiscNFeDANFeRL& d = prepararDanfe(dm, TFiscTipoImpressao::tiRetrato);
    const QString conteudo = m_master->TextoCru("XML");
    carregarXml(dm, conteudo);
    d.vTribFed = m_master->Moeda("TRIB_FED");
    d.vTribEst = m_master->Moeda("TRIB_EST");
    d.vTribMun = m_master->Moeda("TRIB_MUN");
    struct Marca
    {
        TFiscNFeDANFeRL& d;
        // Runs on a normal return and on a throw alike, so the cancelled mark does not stay on the
        // printer object for the next document.
        ~Marca() { d.Cancelada = false; }
    } marca{d};
    d.Cancelada = Situacao() == QLatin1String("3");
    QFile arquivo(pdf);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EEdicaoNFe(u("Não foi possível gravar o arquivo: ") + pdf);
    dm.FiscNFe.NotasFiscais().ImprimirPDF(arquivo);
    arquivo.close();
    // The XML replaces an existing file only at commit. If this step fails, the PDF written above
    // remains on disk.
    QSaveFile x(xml);
    if (!x.open(QIODevice::WriteOnly) || x.write(conteudo.toUtf8()) < 0 || !x.commit())
        throw EEdicaoNFe(u("Não foi possível gravar o arquivo: ") + xml);
}

// Unlike ImprimirNormal, this accepts any situation as long as an XML is stored. Situation "3"
// prints with the cancelled mark, and only "2" also produces a PDF.
void TEdicaoNFe::ImprimirResumido()
{
    TdmNFe& dm = moduloNFe();
    const QString s = Situacao();
    TFiscNFeDANFeRL& d = prepararDanfe(dm, TFiscTipoImpressao::tiSimplificado);
    carregarXml(dm, m_master->TextoCru("XML"));
    d.vTribFed = m_master->Moeda("TRIB_FED");
    d.vTribEst = m_master->Moeda("TRIB_EST");
    d.vTribMun = m_master->Moeda("TRIB_MUN");
    struct Marca
    {
        TFiscNFeDANFeRL& d;
        ~Marca() { d.Cancelada = false; }
    } marca{d};
    d.Cancelada = s == QLatin1String("3");
    dm.FiscNFe.NotasFiscais().Imprimir();
    if (s == QLatin1String("2")) dm.FiscNFe.NotasFiscais().ImprimirPDF();
    TLog::Info(kModulo, QStringLiteral("DANFE simplificado impresso"), QStringLiteral("NF-e ") + m_master->Texto("NUMERO"));
}

// --- Mirror ----------------------------------------------------------------------------------------------

void TEdicaoNFe::Espelho()
{
    // The mirror is built from the current rows, not from the stored XML, so it works before the
    // note has one. The layout question comes first; the checks that can still end the command
    // follow it.
    const bool padrao =
        TDialogo::Confirmar(QStringLiteral("NFe"), u("Visualizar Danfe Padrão (clique SIM), Simplificado (clique Não)"));
    // The note's own company decides; the configured one serves only when FKEMPRESA is zero or
    // negative.
    const int empresa = m_master->Inteiro("FKEMPRESA") > 0 ? m_master->Inteiro("FKEMPRESA") : m_config.empresa;
    const QVariant forma =
        m_dados.Valor(QStringLiteral("SELECT FORMAEMISSAO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {empresa});
    if (!forma.isValid()) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Configure os parametros para emissão da NF-e!"));
        return;
    }
    // Text that is not a number becomes 0, the value with which the mirror is printed at the end.
    const int formaEmissao = texto(forma).toInt();
    if (formaEmissao != 0 && Situacao() == QLatin1String("7")) {
        TDialogo::Avisar(QStringLiteral("NFe"), u("Nota já foi transmitida em modo de CONTINGÊNCIA!!!"));
        return;
    }
    // The build reads the rows as stored.
    if (m_master->EmEdicao()) GravarMaster();
    if (m_item->EmEdicao()) GravarItem();
    TdmNFe& dm = moduloNFe();
    // When set, the hook replaces the normal configuration entirely; ConfiguraNFe is not called as
    // well.
    if (ConfigurarMotorEspelho)
        ConfigurarMotorEspelho(dm);
    else
        dm.ConfiguraNFe(QStringLiteral("NFe"));
    const TFiscTipoImpressao layout = padrao ? TFiscTipoImpressao::tiRetrato : TFiscTipoImpressao::tiSimplificado;
    TFiscNFeDANFeRL& d = prepararDanfe(dm, layout);
    d.MostraPreview = true;
    d.vTribFed = m_master->Moeda("TRIB_FED");
    d.vTribEst = m_master->Moeda("TRIB_EST");
    d.vTribMun = m_master->Moeda("TRIB_MUN");
    // MontaNFe fills this same list, so a note loaded by an earlier print must leave it first.
    dm.FiscNFe.NotasFiscais().Clear();
    TMontagemNFe m(m_dados);
    m.DefinirEditor(this);
    m.Modo = TModoMontagemNFe::SemGravar;
    m.TipoImpressao = layout;
    m.MontaNFe(dm.FiscNFe, Codigo(), m_master->Texto("NUMERO"));
    RecarregarItens();
    // With any other emission form the note is still assembled and logged, but not printed.
    if (formaEmissao == 0) dm.FiscNFe.NotasFiscais().Imprimir();
    TLog::Info(kModulo, QStringLiteral("espelho"), QStringLiteral("NF-e ") + m_master->Texto("NUMERO"));
}

// --- Help ----------------------------------------------------------------------------------------------

QString TEdicaoNFe::Ajuda(const QString& pergunta)
{
    // Stored before the call, so the question is kept even when the request throws.
    m_pergunta = pergunta;
    return m_dados.GptRuzavo(pergunta);
}

QString TEdicaoNFe::PerguntaFinalidade(const QString& finalidade)
{
    static const QStringList nomes = {QStringLiteral("NORMAL"), QStringLiteral("COMPLEMENTAR"), QStringLiteral("AJUSTE"),
                                      u("DEVOLUÇÃO")};
    bool ok = false;
    const int i = finalidade.trimmed().toInt(&ok);
    // The text is a zero-based index: "3" gives "NFE DEVOLUÇÃO". Empty text, letters, negatives
    // and values from 4 up fall back to "NFE NORMAL".
    return QStringLiteral("NFE ") + (ok && i >= 0 && i < nomes.size() ? nomes.at(i) : nomes.first());
}

// --- E-mail ---------------------------------------------------------------------------------------------

std::optional<TEdicaoNFe::TEmailNFe> TEdicaoNFe::EmailNFe()
{
    // The recipient's address is what the e-mail needs (not the company's own).
    const TDestinatarioNFe d = Destinatario(m_master->Inteiro("ID_CLIENTE"));
    // An empty result means the user has already been told why, so the caller has only to stop.
    if (d.email.isEmpty()) {
        TLog::Aviso(kModulo, QStringLiteral("email da NF-e"),
                    QStringLiteral("destinatario sem e-mail: NF-e ") + m_master->Texto("NUMERO"));
        TDialogo::Perguntar(u("Atenção !"), u("Falta o E-mail no Cadastro de Pessoas "), {u("Entendi")});
        return std::nullopt;
    }
    TEmailNFe e;
    e.numero = m_master->Texto("NUMERO");
    e.nome = FantasiaEmpresa();
    e.tipo = QStringLiteral("NFE");
    e.chave = m_master->Texto("CHAVE");
    e.xml = m_master->TextoCru("XML");
    e.destinatario = d.email.toLower();
    e.assunto = u("NFE nº") + e.numero;
    e.mensagem = u("SEGUE EM ANEXO XML CLIENTE ") + d.razao;
    QString pasta;
    try {
        pasta = texto(m_dados.Valor(QStringLiteral("SELECT PATHPDF FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                    {m_config.empresa}));
    } catch (const std::exception& x) {
        // Not fatal: the folder stays empty and the attachment names below are built from the
        // access key alone.
        TLog::Erro(kModulo, QStringLiteral("email da NF-e: pasta do PDF"), QString::fromUtf8(x.what()));
    }
    const QString base = pasta.isEmpty() ? e.chave : QDir(pasta).filePath(e.chave);
    // With folder "/docs" and key K the entries are "K", "/docs/K-nfe.xml" and "/docs/K-nfe.PDF".
    // They are only names; this method does not check that the files exist.
    e.anexos = {e.chave, base + QStringLiteral("-nfe.xml"), base + QStringLiteral("-nfe.PDF")};
    return e;
}

// --- New carrier --------------------------------------------------------------------------------------

QVariantMap TEdicaoNFe::NovaTransportadora()
{
    // Only proposes values: no carrier row is inserted here, though a code is requested from the
    // numbering.
    QVariantMap v;
    v.insert(QStringLiteral("CODIGO"),
             m_dados.Numerador(QStringLiteral("TRANSPORTADORA"), QStringLiteral("CODIGO"), QStringLiteral("N"),
                               QString(), QVariant()));
    v.insert(QStringLiteral("ATIVO"), QStringLiteral("S"));
    v.insert(QStringLiteral("EMPRESA"), m_config.empresa);
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT UF, ID_CIDADE, CIDADE FROM EMPRESA WHERE CODIGO = ?"),
                                  {m_config.empresa});
    // Without a company row the three place keys are absent from the map, not empty, so a reader
    // must allow for missing keys.
    if (q.next()) {
        v.insert(QStringLiteral("UF"), texto(q.value(0)));
        v.insert(QStringLiteral("COD_CIDADE"), q.value(1));
        v.insert(QStringLiteral("CIDADE"), texto(q.value(2)));
    }
    return v;
}
