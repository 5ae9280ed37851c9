/*
 * Acts on CT-e rows already stored in CTE_MASTER: asks the tax authority about a key again and
 * brings the row up to date, keeps and sends correction letters, and turns stored XML into files,
 * PDFs, printouts, WhatsApp messages and e-mail data. Entry points that take a row code read it
 * through LerLinhaEventoCTe, while the printing ones take the XML text itself. They share the
 * engine inside the data module, which is emptied before a document is loaded, so a document
 * loaded earlier does not outlive the next load. Network calls go through the data module's
 * Executar, and database writes are committed through TransacaoDados after the answer is known.
 */
#include "backoffice/transporte/cte/EventosCTe.h"

#include "backoffice/transporte/dados/DmCTe.h"
#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/base/TextoCampo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "common/relatorios/WhatsApp.h"
#include "fiscal/cte/print/DACTe.h"
#include "fiscal/cte/print/DACTeEvento.h"
#include "fiscal/cte/services/FiscCTe.h"
#include "fiscal/cte/writer/CTeXmlWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTime>

namespace transporte {

namespace {

using TextoCampo::avisar;
using TextoCampo::texto;
using TextoCampo::u;

// The first element `tag` of a text, whole.
QString elemento(const QString& xml, const QString& tag)
{
    // The opening tag is searched without its closing bracket, so one with attributes, such as
    // protCTe with a versao, is found too. The result runs from that bracket to the end of the
    // closing tag; if either is missing it is empty.
    const qsizetype i = xml.indexOf(QLatin1Char('<') + tag);
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype f = xml.indexOf(fim, i);
    if (i < 0 || f < 0) return {};
    return xml.mid(i, f + fim.size() - i);
}

QString pastaPDF(TdmCTe& dm)
{
    // A blank configured folder falls back to a relative one, resolved against the program's
    // working directory.
    const QString p = dm.FiscCTeDACTeRL1.PathPDF.trimmed();
    return p.isEmpty() ? QStringLiteral("CTe/PDF") : p;
}

// The document of a stored text, loaded into the engine as its only one.
TConhecimento& carregar(TdmCTe& dm, const QString& xml)
{
    // Checked before Limpar, so a row without XML leaves the engine's list as it was. The returned
    // reference belongs to that list and must not be used after the next load.
    if (xml.trimmed().isEmpty()) throw EFiscException(u("Este CT-e não tem XML gravado."));
    TFiscCTe& m = dm.FiscCTe;
    m.Limpar();
    TConhecimento& c = m.Adicionar();
    c.LerXML(xml);
    return c;
}

} // namespace

// Gives nullopt when the code has no row, which callers use as the test for a deleted CT-e.
std::optional<TLinhaEventoCTe> LerLinhaEventoCTe(TDados& d, int codigo)
{
    QSqlQuery q = d.Executa(
        QStringLiteral("SELECT CODIGO, FKEMPRESA, SITUACAO, CHAVE, PROTOCOLO, XML, NUMERO, MODELO FROM CTE_MASTER WHERE CODIGO = ?"),
        {codigo});
    if (!q.next()) return std::nullopt;
    TLinhaEventoCTe l;
    l.codigo = q.value(0).toInt();
    l.empresa = q.value(1).toInt();
    l.situacao = texto(q.value(2));
    l.chave = texto(q.value(3));
    l.protocolo = texto(q.value(4));
    l.xml = q.value(5).toString();
    l.numero = q.value(6).toInt();
    // A row without MODELO counts as a road CT-e, model 57.
    l.modelo = q.value(7).isNull() ? 57 : q.value(7).toInt();
    return l;
}

// Drops punctuation but keeps letters, in capitals, because a CNPJ may be alphanumeric:
// "12.abc.345/01de-35" gives "12ABC34501DE35". The limit of 128 shuts out accented letters and
// digits of other scripts.
QString CnpjEventoCTe(TDados& d, int empresa)
{
    const QString c = texto(d.Valor(QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {empresa}));
    QString r;
    for (QChar ch : c)
        if (ch.isLetterOrNumber() && ch.unicode() < 128) r += ch.toUpper();
    return r;
}

// Looks up the configured terminal name, or the computer's name when none is set. The outcome is
// only a message: nothing is returned, so the caller cannot tell whether the terminal was found.
void ConferirTerminalCTe(TDados& d)
{
    const QVariant v = d.Valor(QStringLiteral("SELECT FIRST 1 NOME FROM VENDAS_TERMINAIS WHERE NOME = ?"),
                               {d.nometerminal.isEmpty() ? TDados::Getcomputer() : d.nometerminal});
    if (!v.isValid() || v.isNull()) avisar(u("Terminal não cadastrado!"));
}

// --- Recovery ----------------------------------------------------------------------------------

std::optional<TRecuperacaoCTe> RecuperarCTe(TDados& d, TdmCTe& dm, int codigo, const TRegrasRecuperacaoCTe& regras)
{
    // The result has four shapes: nullopt when the row is gone or has no document to query;
    // consultado false when only the status was changed for a missing key; consultado true with
    // autorizado false for an answer other than 100; autorizado true once the row is updated.
    dm.ConfiguraCTe();
    const auto l = LerLinhaEventoCTe(d, codigo);
    if (!l) return std::nullopt;
    TRecuperacaoCTe r;
    // A row in the duplicate status skips the shortcut below even without a key, so it is not
    // moved to the keyless status and ends at the message instead.
    const bool duplicidade = !regras.duplicidade.isEmpty() && l->situacao == regras.duplicidade;
    if (!duplicidade && l->chave.isEmpty() && !regras.semChave.isEmpty()) {
        TransacaoDados t(d.Conexao());
        d.Executa(QStringLiteral("UPDATE CTE_MASTER SET SITUACAO = ? WHERE CODIGO = ?"), {regras.semChave, codigo});
        t.Confirma();
        return r;
    }
    // An access key has exactly 44 characters, and the XML is needed to rebuild the processed
    // document from the answer.
    if (l->chave.size() != 44 || l->xml.trimmed().isEmpty()) {
        avisar(u("Este CT-e não tem documento gerado para consultar."));
        return std::nullopt;
    }
    r.consultado = true;
    QDate emissao;
    // The lambda writes to r and emissao by reference and both are read right after, so Executar
    // must have finished running it by the time it returns.
    dm.Executar([&](TFiscCTe& m) {
        m.Limpar();
        TConhecimento& c = m.Adicionar();
        c.LerXML(l->xml);
        try {
            const TRetornoCTe ret = m.Consultar(l->chave);
            r.cStat = ret.cStat;
            r.xMotivo = ret.xMotivo;
            // Leaves only the lambda; the method itself then returns at the cStat test after
            // Executar, with the row untouched.
            if (r.cStat != 100) return;
            r.protocolo = ret.nProt;
            r.chave = ret.chCTe.isEmpty() ? c.CTe().Chave() : ret.chCTe;
            const QString prot = elemento(ret.XML, QStringLiteral("protCTe"));
            // With both a protocol element and the signed XML, the processed document is put
            // together anew from them. Otherwise the one loaded from the row is taken, and if that
            // is empty too, the stored text is kept further down.
            r.xml = prot.isEmpty() || c.XMLAssinado().isEmpty() ? c.XMLProcessado()
                                                                : TCTeXmlWriter::GerarProcessado(c.CTe(), c.XMLAssinado(), prot);
            emissao = c.CTe().ide.dhEmi.date();
        } catch (const EFiscCTeException& e) {
            // Another answer changes nothing; no answer at all reaches the user.
            if (e.cStat == 0) throw;
            // Reached only with a non-zero code, so the refusal is handed back as a result and not
            // as an exception.
            r.cStat = e.cStat;
            r.xMotivo = e.xMotivo;
        }
    });
    if (r.cStat != 100) return r;
    if (r.chave.isEmpty()) r.chave = l->chave;
    if (r.xml.isEmpty()) r.xml = l->xml;
    // Today's date if the rules ask for it, else the issue date of the XML. An invalid date
    // becomes null, and COALESCE in the update then keeps the DATA already stored.
    const QVariant data = regras.dataDeHoje ? QVariant(QDate::currentDate()) : emissao.isValid() ? QVariant(emissao) : QVariant();
    TransacaoDados t(d.Conexao());
    d.Executa(QStringLiteral("UPDATE CTE_MASTER SET CHAVE = ?, PROTOCOLO = ?, XML = ?, DATA = COALESCE(?, DATA), SITUACAO = ? "
                             "WHERE CODIGO = ?"),
              {r.chave, r.protocolo, r.xml, data, regras.autorizada, codigo});
    // Runs in the same transaction as the update above, so status and time are committed together.
    if (regras.gravaHora) d.Executa(QStringLiteral("UPDATE CTE_MASTER SET HORA = ? WHERE CODIGO = ?"), {QTime::currentTime(), codigo});
    t.Confirma();
    r.autorizado = true;
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("CT-e recuperado"), r.chave + QStringLiteral(" protocolo ") + r.protocolo);
    return r;
}

// --- Correction letters ------------------------------------------------------------------------

TCartasCTe::TCartasCTe(TDados& dados) : m_dados(dados) {}

// Newest first: EnviarCarta takes the sequence of the event from the first element, so the
// descending order must stay.
std::vector<TCartaCTe> TCartasCTe::Cartas(int codigo)
{
    std::vector<TCartaCTe> r;
    QSqlQuery q = m_dados.Executa(QStringLiteral("SELECT CODIGO, SEQUENCIA, GRUPO, CAMPO, VALOR, CORRECAO, DATA FROM CTE_CARTA "
                                                 "WHERE FK_CTE = ? ORDER BY SEQUENCIA DESC, CODIGO DESC"),
                                  {codigo});
    while (q.next()) {
        TCartaCTe c;
        c.codigo = q.value(0).toInt();
        c.sequencia = q.value(1).toInt();
        c.grupo = texto(q.value(2));
        c.campo = texto(q.value(3));
        c.valor = texto(q.value(4));
        c.correcao = q.value(5).toString();
        c.data = q.value(6).toDate();
        r.push_back(c);
    }
    return r;
}

TCartaCTe TCartasCTe::NovaCarta(int codigo, const QString& grupo, const QString& campo, const QString& valor)
{
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    if (!l) throw EFiscException(u("CT-e não encontrado."));
    TCartaCTe c;
    // Numbering is per CT-e: letters 1 and 2 give 3, and a CT-e without letters starts at 1.
    c.sequencia = m_dados.Valor(QStringLiteral("SELECT COALESCE(MAX(SEQUENCIA), 0) FROM CTE_CARTA WHERE FK_CTE = ?"), {codigo}).toInt() + 1;
    c.codigo = m_dados.Numerador(QStringLiteral("CTE_CARTA"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), QVariant());
    // Cut to 50, 50 and 100 characters before the correction text is composed, so CORRECAO repeats
    // exactly what the three columns hold, for example "compl / xObs: novo texto".
    c.grupo = grupo.trimmed().left(50);
    c.campo = campo.trimmed().left(50);
    c.valor = valor.trimmed().left(100);
    c.correcao = c.grupo + QStringLiteral(" / ") + c.campo + QStringLiteral(": ") + c.valor;
    c.data = QDate::currentDate();
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("INSERT INTO CTE_CARTA (CODIGO, FK_CTE, SEQUENCIA, FK_EMPRESA, FK_USUARIO, DATA, CORRECAO, GRUPO, "
                                   "CAMPO, VALOR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {c.codigo, codigo, c.sequencia, l->empresa, m_dados.idUsuario, c.data, c.correcao, c.grupo, c.campo, c.valor});
    t.Confirma();
    return c;
}

bool TCartasCTe::EnviarCarta(int codigo, TdmCTe& dm)
{
    // Cleared first, so that a failed or refused attempt does not leave the event of an earlier
    // letter behind.
    m_evento.clear();
    const auto l = LerLinhaEventoCTe(m_dados, codigo);
    if (!l) return false;
    if (l->chave.size() != 44) {
        avisar(u("Este CT-e não tem chave para a carta de correção."));
        return false;
    }
    const std::vector<TCartaCTe> cartas = Cartas(codigo);
    if (cartas.empty()) {
        avisar(u("Informe a correção."));
        return false;
    }
    std::vector<TCorrecaoCTe> itens;
    for (const TCartaCTe& c : cartas) itens.push_back({c.grupo, c.campo, c.valor, c.sequencia});
    const QString cnpj = CnpjEventoCTe(m_dados, l->empresa);
    // The highest sequence numbers the whole event, and every stored letter goes in it: with
    // letters 3, 2 and 1, three corrections are sent under sequence 3.
    const int sequencia = cartas.front().sequencia;
    // The return value is not looked at, so once here only an exception keeps the method from
    // logging the letter as registered and returning true.
    dm.Executar([&](TFiscCTe& m) {
        (void)m.CartaCorrecao(l->chave, cnpj, sequencia, itens);
        m_evento = m.UltimoEventoProcessado();
    });
    TLog::Info(QStringLiteral("CTe"), QStringLiteral("carta de correcao registrada"),
               l->chave + QStringLiteral(" sequencia ") + QString::number(sequencia));
    return true;
}

// --- Printing and sending ----------------------------------------------------------------------

QString GravarXMLCTe(TdmCTe& dm, const QString& xml)
{
    TConhecimento& c = carregar(dm, xml);
    TFiscCTe& m = dm.FiscCTe;
    // The processed XML, which carries the protocol, is preferred; a document without it is
    // written in its signed form.
    const QString conteudo = c.XMLProcessado().isEmpty() ? c.XMLAssinado() : c.XMLProcessado();
    const QString pasta = m.PastaDocumento(m.ArquivosCTe().PathCTe, QStringLiteral("CTe"), c.CTe().Emit.CNPJ, c.CTe().ide.dhEmi);
    const QString arquivo = QDir(pasta).filePath(CTeUtil::NomeArquivo(c.CTe()));
    if (!QDir().mkpath(QFileInfo(arquivo).absolutePath()))
        throw EFiscException(u("Pasta do XML do CT-e não pôde ser criada: ") + QFileInfo(arquivo).absolutePath());
    QFile f(arquivo);
    // An existing file of the same name is replaced.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo.toUtf8()) < 0)
        throw EFiscException(u("XML do CT-e não pôde ser gravado: ") + arquivo);
    return arquivo;
}

// The XML is loaded even when the PDF exists, because the file name comes from the document. An
// existing PDF is reused unless refazer is set.
QString PDFDoCTe(TdmCTe& dm, const QString& xml, bool refazer)
{
    TConhecimento& c = carregar(dm, xml);
    const QString arquivo = TDACTe::ArquivoPDF(pastaPDF(dm), c.CTe());
    if (refazer || !QFileInfo::exists(arquivo)) TDACTe::GerarPDF(c.CTe(), arquivo, dm.FiscCTeDACTeRL1.Sistema);
    return arquivo;
}

void ImprimirCTe(TdmCTe& dm, const QString& xml)
{
    TConhecimento& c = carregar(dm, xml);
    TDACTe::Imprimir(c.CTe(), dm.FiscCTeDACTeRL1.Sistema);
}

QString ImprimirEvento(TdmCTe& dm, const QString& evento, const QString& xmlCTe, bool imprimir)
{
    std::optional<TCTe> cte;
    // Holds its own copy of the document, so it no longer depends on the engine's list. Without
    // XML the event is printed with a null document.
    if (!xmlCTe.trimmed().isEmpty()) cte = carregar(dm, xmlCTe).CTe();
    const TEventoCTeImpresso e = TDACTeEvento::Ler(evento);
    // The sequence is padded to three digits, so sequence 2 ends the name in "002-evento.PDF" and
    // a repeated call writes to the same path.
    const QString arquivo = QDir(pastaPDF(dm)).filePath(e.chave + e.tpEvento + QString::number(e.nSeqEvento).rightJustified(3, QLatin1Char('0')) +
                                                        QStringLiteral("-evento.PDF"));
    TDACTeEvento::GerarPDF(e, cte ? &*cte : nullptr, arquivo, dm.FiscCTeDACTeRL1.Sistema);
    if (imprimir) TDACTeEvento::Imprimir(e, cte ? &*cte : nullptr, dm.FiscCTeDACTeRL1.Sistema);
    return arquivo;
}

QString PaginaDoEvento(TdmCTe& dm, const QString& evento, const QString& xmlCTe)
{
    // For callers that can do without the page: a missing event or an EFiscException gives an
    // empty path, the latter logged. Other exception types still get through.
    if (evento.trimmed().isEmpty()) return {};
    try {
        return ImprimirEvento(dm, evento, xmlCTe, false);
    } catch (const EFiscException& e) {
        TLog::Erro(QStringLiteral("CTe"), QStringLiteral("pagina do evento"), e.Message());
        return {};
    }
}

bool EnviarCTePorWhatsApp(TDados& d, TdmCTe& dm, int codigo)
{
    const auto l = LerLinhaEventoCTe(d, codigo);
    if (!l || l->xml.trimmed().isEmpty()) return false;
    dm.ConfiguraCTe();
    // Reuses a PDF made earlier for this document and creates it only when absent.
    const QString pdf = PDFDoCTe(dm, l->xml, false);
    if (!QFileInfo::exists(pdf)) return false;
    const QString empresa = texto(d.Valor(QStringLiteral("SELECT RAZAO FROM EMPRESA WHERE CODIGO = ?"), {l->empresa}));
    return TWhatsApp::PerguntarEEnviar(d, QStringLiteral("Enviar CT-e por WhatsApp"), QString(),
                                       u("Conforme solicitado, segue o DACTE do CT-e número ") + QString::number(l->numero) +
                                           QStringLiteral("."),
                                       pdf, QStringLiteral("CTE"), QString(), empresa);
}

// Only gathers the data and sends nothing; nullopt when the row is gone or has no XML to attach.
std::optional<TEmailCTe> EmailDoCTe(TDados& d, int codigo)
{
    const auto l = LerLinhaEventoCTe(d, codigo);
    if (!l || l->xml.trimmed().isEmpty()) return std::nullopt;
    TEmailCTe e;
    e.codigo = l->codigo;
    e.numero = QString::number(l->numero);
    e.nome = texto(d.Valor(QStringLiteral("SELECT FANTASIA FROM EMPRESA WHERE CODIGO = ?"), {l->empresa}));
    e.chave = l->chave;
    e.xml = l->xml;
    e.assunto = u("CTE nº") + e.numero;
    e.mensagem = u("SEGUE EM ANEXO XML E DACTE CTE nº") + e.numero;
    return e;
}

} // namespace transporte
