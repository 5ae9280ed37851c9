// The operations of the NF-e data module on a document already issued: storing the answer,
// recovering a lost answer, reprinting, the taxpayer look-up and the e-mail.
#include "pos/nfce/dados/DmNFe.h"

#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/dados/EmailSMTP.h"
#include "common/dados/RegrasLinha.h"
#include "fiscal/nfe/services/NFeConsultaCadastro.h"

#include <stdexcept>

namespace {

const QString kModulo = QStringLiteral("NFe");

// The document's text to store: the processed document once the protocol reached it.
QString xmlParaGravar(NotaFiscal& n)
{
    // The text "<nfeProc" is the root tag of a document that already carries its protocol, so its
    // presence decides which text is stored. Without it the signed document is the best text there
    // is, and the row still gets something that can be loaded and printed later.
    if (n.XMLOriginal().contains(QLatin1String("<nfeProc"))) return n.XMLOriginal();
    return n.XMLAssinado();
}

QString chaveDe(const NotaFiscal& n)
{
    // The Id is the access key behind a three-letter prefix: "NFe" plus 44 digits gives the 44
    // digits alone. The trim has to come first, since a leading space would shift the cut by one.
    // An Id of three characters or fewer gives an empty key.
    return n.NFe().infNFe.ID.trimmed().mid(3);
}

} // namespace

// One UPDATE serves both tables. A table name cannot be a bound parameter, so it goes into the SQL
// text and has to be a constant of the program, as in the two callers; the values are bound. All
// six columns are overwritten at once, so a caller that passes an empty xmlCancelamento also
// clears the one stored before.
void TdmNFe::atualizar(const char* tabela, const QString& chave, const QString& protocolo, const QString& xml,
                       const QString& xmlCancelamento, const QString& situacao, const QString& flag, int codigo)
{
    // A null QString can be bound as SQL NULL. Turning it into an empty text keeps the columns
    // comparable with ''.
    const auto texto = [](const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; };
    Dados().Executa(
        QStringLiteral("UPDATE %1 SET CHAVE = ?, PROTOCOLO = ?, XML = ?, XML_CANCELAMENTO = ?, SITUACAO = ?, "
                       "FLAG = ? WHERE CODIGO = ?")
            .arg(QLatin1String(tabela)),
        {texto(chave), texto(protocolo), texto(xml), texto(xmlCancelamento), texto(situacao), texto(flag), codigo});
    Dados().Commit();
}

void TdmNFe::AtualizaNFe(const QString& chave, const QString& protocolo, const QString& xml,
                         const QString& xmlCancelamento, const QString& situacao, const QString& flag, int codigo)
{
    atualizar("NFE_MASTER", chave, protocolo, xml, xmlCancelamento, situacao, flag, codigo);
}

void TdmNFe::AtualizaNFCe(const QString& chave, const QString& protocolo, const QString& xml,
                          const QString& xmlCancelamento, const QString& situacao, const QString& flag, int codigo)
{
    atualizar("NFCE_MASTER", chave, protocolo, xml, xmlCancelamento, situacao, flag, codigo);
}

// The collection is emptied first because callers go on to use Items(0) or to print the whole
// collection, and a document left by an earlier operation would be taken for this one. Unreadable
// text, an exception and a text with no document all end in false; after an exception the
// collection is emptied again, so nothing half loaded remains.
bool TdmNFe::carregar(const QString& xml)
{
    FiscNFe.NotasFiscais().Clear();
    try {
        return FiscNFe.NotasFiscais().LoadFromString(xml) && FiscNFe.NotasFiscais().Count() > 0;
    } catch (const std::exception&) {
        FiscNFe.NotasFiscais().Clear();
        return false;
    }
}

// Besides the answer it returns, this leaves the consulted document loaded in FiscNFe, and
// GravarDocumentoRecuperado works on that document. Nothing else may be loaded between the two
// calls.
TRespostaSefazNFe TdmNFe::ConsultarDocumento(const QString& xml, const QString& Tipo)
{
    ConfiguraNFe(Tipo);
    ImpressoraA4NFe(Tipo);
    FiscNFe.NotasFiscais().Clear();
    // A text without a document leaves the collection empty: the consultation refuses it.
    (void)FiscNFe.NotasFiscais().LoadFromString(xml);
    TNFeConsulta& c = FiscNFe.WebServices().Consulta();
    try {
        FiscNFe.Consultar();
    } catch (const std::exception&) {
        // An exception with no status means there is no answer to judge, so it goes on to the
        // caller. With a status the authority did answer, and the caller decides by cStat and
        // motivo.
        if (c.cStat() == 0) throw;
    }
    TRespostaSefazNFe r;
    r.cStat = c.cStat();
    r.motivo = c.XMotivo();
    r.protocolo = c.Protocolo();
    if (FiscNFe.NotasFiscais().Count() > 0) {
        NotaFiscal& n = FiscNFe.NotasFiscais().Items(0);
        // The protocol inside the document wins over the one of the consultation, which serves
        // when the document has none.
        if (!n.NFe().procNFe.nProt.isEmpty()) r.protocolo = n.NFe().procNFe.nProt;
        r.chave = chaveDe(n);
        r.xml = xmlParaGravar(n);
    }
    return r;
}

// Works on the document that ConsultarDocumento left in the engine. An empty collection or an
// unknown Tipo returns false before anything is written. The situation stored is "2" for an NF-e
// and "T" for an NFC-e, the two values ImprimirNFe takes as authorised.
bool TdmNFe::GravarDocumentoRecuperado(int Codigo, Currency TRIB_FED, Currency TRIB_EST, Currency TRIB_MUN,
                                       const QString& Tipo)
{
    if (FiscNFe.NotasFiscais().Count() == 0) return false;
    NotaFiscal& n = FiscNFe.NotasFiscais().Items(0);
    const QString protocolo =
        !n.NFe().procNFe.nProt.isEmpty() ? n.NFe().procNFe.nProt : FiscNFe.WebServices().Consulta().Protocolo();
    if (Tipo == QLatin1String("NFe"))
        AtualizaNFe(chaveDe(n), protocolo, xmlParaGravar(n), QString(), QStringLiteral("2"), QStringLiteral("N"),
                    Codigo);
    else if (Tipo == QLatin1String("NFCe"))
        AtualizaNFCe(chaveDe(n), protocolo, xmlParaGravar(n), QString(), QStringLiteral("T"), QStringLiteral("N"),
                     Codigo);
    else
        return false;
    // The row is already committed here, so a failure in the file or the PDF does not lose the
    // recovered protocol.
    n.GravarXML();
    FiscNFeDANFeRL1.vTribFed = TRIB_FED;
    FiscNFeDANFeRL1.vTribEst = TRIB_EST;
    FiscNFeDANFeRL1.vTribMun = TRIB_MUN;
    // The folder and the tax totals must be on the report before ImprimirPDF, which draws from
    // them.
    FiscNFeDANFeRL1.SetPathPDF(
        m_parametros
            .TextoConfig(Tipo == QLatin1String("NFe") ? QStringLiteral("PATHPDF_NFE") : QStringLiteral("PATHPDF"))
            .trimmed());
    try {
        FiscNFe.NotasFiscais().ImprimirPDF();
    } catch (const std::exception& e) {
        // The answer is stored; a printer without PDF output does not undo that.
        TLog::Aviso(kModulo, QStringLiteral("PDF da nota recuperada"), QString::fromUtf8(e.what()));
    }
    return true;
}

// A status other than the two accepted ones raises before the database is touched, so the row
// keeps its old situation. The message carries the status and the reason for the operator.
bool TdmNFe::RecuperaNFe(int Codigo, const QString& xml, Currency TRIB_FED, Currency TRIB_EST, Currency TRIB_MUN,
                         const QString& Tipo)
{
    const TRespostaSefazNFe c = ConsultarDocumento(xml, Tipo);
    // 150 is an authorisation too (granted after the deadline).
    if (c.cStat != 100 && c.cStat != 150) throw EFiscException(QStringLiteral("Status:\r%1-%2").arg(c.cStat).arg(c.motivo));
    return GravarDocumentoRecuperado(Codigo, TRIB_FED, TRIB_EST, TRIB_MUN, Tipo);
}

// The municipal tax comes before the state tax in this parameter list, while RecuperaNFe takes
// state before municipal. All are Currency, so the compiler does not notice a swap.
void TdmNFe::ImprimirNFe(const QString& xml, const QString& Situacao, const QString& Tipo, Currency TRIBF,
                         Currency TRIBM, Currency TRIBE)
{
    if (!carregar(xml))
        throw EFiscException(
            QStringLiteral("Não há XML gravado para este documento - nada a imprimir.\n"
                           "Acontece com registro inutilizado, gravado sem transmitir ou com o XML "
                           "corrompido no banco. Confira a situação do documento na consulta de NFC-e."));
    int tipoImpressora = 0;
    if (Tipo == QLatin1String("NFe")) {
        ImpressoraA4NFe(Tipo);
    } else if (Tipo == QLatin1String("NFCe")) {
        Dados().AbreTerminalRow();
        // An empty or non-numeric setting becomes 0. Only 1 (A4) and 3 (graphic) are picked out,
        // so 0 and other numbers go to the roll printer.
        tipoImpressora = Dados().Terminal(QStringLiteral("TIPOIMPRESSORA")).toString().trimmed().toInt();
        if (tipoImpressora == 1)
            ImpressoraA4NFCe(Tipo);
        else if (tipoImpressora == 3)
            ImpressoraGraficoNFCe(Tipo);
        else
            ImpressoraBobina(Tipo);
        ConfiguraNFe(QStringLiteral("NFCe"));
    }
    auto* danfe = dynamic_cast<TFiscDFeDANFeReport*>(FiscNFe.DANFE());
    // The cast gives null both when no DANFE is set and when it is of another class; the totals
    // and the Cancelada mark below need this base class.
    if (!danfe) throw EFiscException(QStringLiteral("Nenhuma impressora de DANFE escolhida para o tipo %1.").arg(Tipo));
    const bool cancelada = Situacao == QLatin1String("3") || Situacao == QLatin1String("C");
    danfe->vTribFed = TRIBF;
    danfe->vTribEst = TRIBE;
    danfe->vTribMun = TRIBM;
    // The report object outlives this call. The destructor takes the cancelled mark off on every
    // way out, including an exception from Imprimir; otherwise the next document would print as
    // cancelled.
    struct Marca
    {
        TFiscDFeDANFeReport* d;
        ~Marca() { d->Cancelada = false; }
    } marca{danfe};
    danfe->Cancelada = cancelada;
    FiscNFe.NotasFiscais().Imprimir();
    // The roll prints the tag language and writes no PDF.
    const bool autorizada = Situacao == QLatin1String("2") || Situacao == QLatin1String("T");
    // A cancelled document ("3" or "C") is printed but gets no PDF here.
    if (autorizada && danfe != &FiscNFeDANFeESCPOS1) FiscNFe.NotasFiscais().ImprimirPDF();
}

// Returns the authority's reason text, or an empty text when the document or the state is blank.
// The dataset is optional and is filled only while it is being edited, since Define changes its
// current record.
QString TdmNFe::ConsultaIE(const QString& aDocumento, const QString& uf, TConjuntoDados* pessoa)
{
    QString resultado;
    if (aDocumento.trimmed().isEmpty() || uf.trimmed().isEmpty()) return resultado;
    try {
        ConfiguraNFe(QStringLiteral("NFe"));
        TNFeConsultaCadastro& c = FiscNFe.WebServices().ConsultaCadastro();
        c.Clear();
        c.SetUF(uf.trimmed());
        const QString documento = TDados::SoNumero(aDocumento);
        if (aDocumento.size() < 12)
            c.SetCPF(documento);
        else
            c.SetCNPJ(documento);
        const bool ok = c.Executar();
        resultado = c.xMotivo();
        if (ok && pessoa && pessoa->EmEdicao() && c.RetConsCad().InfCad.Count() > 0) {
            // Only the first registration of the answer is used. The regime is compared exactly:
            // "NORMAL" stays, and other texts, an empty one included, are written as SIMPLES.
            const auto& inf = c.RetConsCad().InfCad.Items(0);
            pessoa->Define(QStringLiteral("REGIME_TRIBUTARIO"), inf.xRegApur == QLatin1String("NORMAL")
                                                                    ? QStringLiteral("NORMAL")
                                                                    : QStringLiteral("SIMPLES"));
            pessoa->Define(QStringLiteral("IE"), TDados::SoNumero(inf.IE));
        }
    } catch (const std::exception& e) {
        // A failed look-up is logged and not raised, so the caller gets whatever text was obtained
        // before the failure.
        TLog::Aviso(kModulo, QStringLiteral("consulta de cadastro"), QString::fromUtf8(e.what()));
    }
    return resultado;
}

void TdmNFe::EnviarEmal(const QString& email, const QString& Numero, const QString& xml, const QString& Cliente)
{
    const QString emailEmpresa =
        Dados()
            .Valor(QStringLiteral("SELECT EMAIL FROM EMPRESA WHERE CODIGO = ?"),
                   {Dados().idEmpresa > 0 ? Dados().idEmpresa : Dados().Empresa(QStringLiteral("CODIGO")).toInt()})
            .toString()
            .trimmed();
    // A company without an e-mail address sends nothing and gets no error; the caller is not told.
    if (emailEmpresa.isEmpty()) return;
    const QStringList corpo{QStringLiteral("SEGUE EM ANEXO XML e DANFE NFE nº ") + Numero};
    if (!carregar(xml)) throw EFiscException(QStringLiteral("Não foi possível carregar o XML para envio por e-mail."));
    // The message says it carries the DANFE: an NF-e goes with the A4 one.
    if (FiscNFe.NotasFiscais().Items(0).NFe().Ide.modelo == 55) ImpressoraA4NFe();
    TMailSMTP& s = FiscMail1.Servidor;
    // Clear comes before Configurar so that no recipient of an earlier message stays, and
    // Configurar before AddAddress because that line reads From.
    s.Clear();
    TEmailSMTP::Configurar(s, Dados());
    s.AddAddress(s.From.toLower());
    s.FromName = Cliente;
    s.IsHTML = false;
    s.ReadingConfirmation = true;
    s.UseThread = false;
    FiscNFe.SetMAIL(&FiscMail1);
    // With no recipient given, the message goes to the company's own address.
    const QString destino = email.trimmed().isEmpty() ? emailEmpresa.toLower() : email.trimmed().toLower();
    NotaFiscal& n = FiscNFe.NotasFiscais().Items(0);
    n.EnviarEmail(destino, QStringLiteral("NFE-") + Cliente, corpo, true);
}
